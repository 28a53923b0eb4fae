/*
 * Tails a log through one descriptor whose offset remembers what was read: the constructor moves
 * it to the end, and each call drains what follows and prints the finished lines.
 */
#include "LogFollower.h"

#include "EventWords.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace wmsim {

LogFollower::LogFollower(const std::filesystem::path& log)
    : descriptor_(open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    // A log that cannot be opened leaves the descriptor negative, and later calls then print
    // nothing.
    if (descriptor_ >= 0) {
        lseek(descriptor_, 0, SEEK_END);
    }
}

LogFollower::~LogFollower() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void LogFollower::printNewEvents() {
    char buffer[4096];
    ssize_t size;
    while (descriptor_ >= 0 && (size = read(descriptor_, buffer, sizeof buffer)) > 0) {
        pending_.append(buffer, size_t(size));
    }
    size_t start = 0;
    for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(pending_.data() + start, end - start);
        auto words = eventInWords(line);
        fprintf(stderr, "%s\n", words ? words->c_str() : std::string(line).c_str());
    }
    // After "ab\ncd" this drops "ab" and keeps "cd" for a later call to complete.
    pending_.erase(0, start);
}

} // namespace wmsim
