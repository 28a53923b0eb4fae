// Prints the events that a running program adds to its log, in words, on standard error.
#pragma once

#include <filesystem>
#include <string>

namespace wmsim {

class LogFollower {
public:
    // Starts at the log's present end: what earlier runs logged is not shown again.
    explicit LogFollower(const std::filesystem::path& log);
    ~LogFollower();
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;

    // Prints every whole line added since the last call.
    void printNewEvents();

private:
    int descriptor_;
    std::string pending_; // the start of a line still being written
};

} // namespace wmsim
