// The run's event log: one JSON object per line, with the device time "t" and the "event" name
// first. Each line is appended with one write, so a crash never leaves half a line.
#pragma once

#include "Json.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace wince::device {

class EventLog {
public:
    using Field = std::pair<std::string_view, JsonValue>;

    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends to the file, creating it when missing. A log in the device's folder is the
    // device's own, which must be a regular file there, never reached through a link.
    bool open(const std::filesystem::path& file, const std::filesystem::path& deviceRoot,
              std::string* error);
    bool isOpen() const { return fd_ >= 0; }

    void write(uint32_t time, std::string_view event, std::initializer_list<Field> fields = {});

    static std::string formatLine(uint32_t time, std::string_view event,
                                  std::initializer_list<Field> fields);

private:
    int fd_ = -1;
};

} // namespace wince::device
