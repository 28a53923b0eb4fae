/*
 * Appends events to a log as lines of JSON and reads such lines back into typed fields. Writing
 * goes from open, which keeps one descriptor in fd_, through write and formatLine, where toJson
 * converts each field. Reading goes the other way: LoggedEvent::parse passes each member through
 * fromJson and stores what fits a FieldValue, and the accessors look it up by name. Without a
 * successful open, write does nothing.
 */
#include "EventLog.h"

#include "platform/base/HostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <limits>

namespace wince::device {

namespace {

// Keeps the fields in the order they are given, "t" and "event" first.
using Json = nlohmann::ordered_json;

Json toJson(const FieldValue& value) {
    return std::visit([](const auto& held) { return Json(held); }, value);
}

// The JSON library holds parsed non-negative integers as unsigned, so the size has to be tested,
// not just the type. 9223372036854775808 is refused here, since reading it as int64_t would turn
// it negative.
bool fitsSigned(const Json& value) {
    return value.is_number_integer() &&
           (!value.is_number_unsigned() ||
            value.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()));
}

// Fractions, booleans, null and objects give nothing. One unfit item rejects its whole array, so
// [1, 2.5] gives nothing rather than [1]; an empty array gives an empty list.
std::optional<FieldValue> fromJson(const Json& value) {
    if (fitsSigned(value)) {
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<int64_t> numbers;
    for (const Json& item : value) {
        if (!fitsSigned(item)) {
            return std::nullopt;
        }
        numbers.push_back(item.get<int64_t>());
    }
    return numbers;
}

} // namespace

EventLog::~EventLog() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

namespace {

// Resolves the file's parent rather than the file, so a link in the last part of the path is not
// followed here. Only direct children count: with the folder /d, /d/log is inside and /d/sub/log
// is not. A path that cannot be resolved counts as outside.
bool isInFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code failure;
    auto parent = std::filesystem::weakly_canonical(
        std::filesystem::absolute(file, failure).parent_path(), failure);
    return !failure && parent == std::filesystem::weakly_canonical(folder, failure);
}

} // namespace

bool EventLog::open(const std::filesystem::path& file, const std::filesystem::path& deviceRoot,
                    std::string* error) {
    // The earlier descriptor is given up first, so a failed reopening leaves the log closed
    // instead of still writing to the earlier file.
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
    Json line = Json::object();
    line["t"] = time;
    line["event"] = event;
    // A field named like an earlier one, "t" and "event" included, replaces that value and keeps
    // its place in the line.
    for (const auto& [name, value] : fields) {
        line[std::string(name)] = toJson(value);
    }
    // The indent of -1 keeps the object on one line, and line breaks inside texts are escaped, so
    // the appended one is the only one.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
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

std::optional<LoggedEvent> LoggedEvent::parse(std::string_view line) {
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // just as a valid but unsuitable line such as [1] does.
    Json object = Json::parse(line, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    LoggedEvent event;
    for (const auto& [name, value] : object.items()) {
        if (auto field = fromJson(value)) {
            event.fields_[name] = std::move(*field);
        }
    }
    return event;
}

std::string LoggedEvent::text(std::string_view name) const {
    auto found = fields_.find(name);
    const auto* text = found == fields_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

// A result of 0 may be a stored 0, an absent field or a field of another kind; has() rules out
// only the absent one.
int64_t LoggedEvent::number(std::string_view name) const {
    auto found = fields_.find(name);
    const auto* number = found == fields_.end() ? nullptr : std::get_if<int64_t>(&found->second);
    return number ? *number : 0;
}

std::vector<int64_t> LoggedEvent::numbers(std::string_view name) const {
    auto found = fields_.find(name);
    const auto* numbers =
        found == fields_.end() ? nullptr : std::get_if<std::vector<int64_t>>(&found->second);
    return numbers ? *numbers : std::vector<int64_t>();
}

} // namespace wince::device
