// The run's event log: one JSON object per line, with the device time "t" and the "event" name
// first. Each line is appended with one write, so a crash never leaves half a line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace wince::device {

// What a field of an event holds: a number, a text or a list of numbers.
using FieldValue = std::variant<int64_t, std::string, std::vector<int64_t>>;

class EventLog {
public:
    using Field = std::pair<std::string_view, FieldValue>;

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

    // Texts that are not UTF-8 have their bad bytes replaced, so that every line is JSON.
    static std::string formatLine(uint32_t time, std::string_view event,
                                  std::initializer_list<Field> fields);

private:
    int fd_ = -1;
};

// One line of an event log read back, for those who look at a run: its fields by name ("t" and
// "event" among them). Fields of other kinds than the log writes are left out.
class LoggedEvent {
public:
    static std::optional<LoggedEvent> parse(std::string_view line);

    bool has(std::string_view name) const { return fields_.find(name) != fields_.end(); }
    // The text, number or list of numbers of that name; empty or 0 when it holds none.
    std::string text(std::string_view name) const;
    int64_t number(std::string_view name) const;
    std::vector<int64_t> numbers(std::string_view name) const;
    std::string name() const { return text("event"); }

private:
    std::map<std::string, FieldValue, std::less<>> fields_;
};

} // namespace wince::device
