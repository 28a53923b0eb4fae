/*
 * Gives the time in milliseconds, either measured on the steady clock, which changes to the system
 * time do not affect, or held in a counter that only advanceTo raises.
 */
#include "Clock.h"

namespace wince::device {

Clock::Clock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

uint32_t Clock::now() const {
    if (mode_ == Mode::Virtual) {
        return virtualNow_;
    }
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::advanceTo(uint32_t time) {
    if (mode_ == Mode::Virtual && time > virtualNow_) {
        virtualNow_ = time;
    }
}

} // namespace wince::device
