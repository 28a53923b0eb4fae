// The device clock in milliseconds since the program started. In a scripted run it is virtual:
// it moves only when the script waits or drags and when the program sleeps until its next timer.
#pragma once

#include <chrono>
#include <cstdint>

namespace wince::device {

class Clock {
public:
    enum class Mode { Virtual, Real };

    explicit Clock(Mode mode);

    Mode mode() const { return mode_; }
    uint32_t now() const;

    // Virtual time only: moves forward to the given time, never back.
    void advanceTo(uint32_t time);
    void advanceBy(uint32_t milliseconds) { advanceTo(now() + milliseconds); }

private:
    Mode mode_;
    uint32_t virtualNow_ = 0;
    std::chrono::steady_clock::time_point start_;
};

} // namespace wince::device
