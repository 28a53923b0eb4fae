#include "EventLog.h"

#include "HostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wince::device {

EventLog::~EventLog() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

namespace {

bool isInFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code failure;
    auto parent = std::filesystem::weakly_canonical(
        std::filesystem::absolute(file, failure).parent_path(), failure);
    return !failure && parent == std::filesystem::weakly_canonical(folder, failure);
}

} // namespace

bool EventLog::open(const std::filesystem::path& file, const std::filesystem::path& deviceRoot,
                    std::string* error) {
    if (fd_ >= 0) {
        close(fd_);
    }
    bool deviceOwn = isInFolder(file, deviceRoot);
    constexpr int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    std::string failure;
    fd_ = deviceOwn ? openRegularFile(file, flags, &failure) : ::open(file.c_str(), flags, 0644);
    if (fd_ < 0 && error) {
        *error = deviceOwn ? failure : "cannot open " + file.string() + ": " + strerror(errno);
    }
    return fd_ >= 0;
}

std::string EventLog::formatLine(uint32_t time, std::string_view event,
                                 std::initializer_list<Field> fields) {
    std::string line = "{\"t\":" + std::to_string(time) +
                       ",\"event\":" + JsonValue(std::string(event)).serialize();
    for (const auto& [name, value] : fields) {
        line += "," + JsonValue(std::string(name)).serialize() + ":" + value.serialize();
    }
    line += "}\n";
    return line;
}

void EventLog::write(uint32_t time, std::string_view event, std::initializer_list<Field> fields) {
    if (fd_ < 0) {
        return;
    }
    std::string line = formatLine(time, event, fields);
    // O_APPEND makes each line one atomic append, also when processes share the log.
    ssize_t written = ::write(fd_, line.data(), line.size());
    (void)written;
}

} // namespace wince::device
