// Window and thread timers on the device clock.
#pragma once

#include "MessageFilter.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace wince::user {

// The shortest and longest periods the platform accepts; shorter or longer ones are clamped.
constexpr UINT shortestTimerPeriod = 10;
constexpr UINT longestTimerPeriod = 0x7FFFFFFF;

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC procedure = nullptr;
    uint32_t due = 0;
};

class TimerTable {
public:
    // Replaces a timer of the same window and id. Returns the timer's id.
    UINT_PTR set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC procedure, uint32_t now);
    bool kill(HWND hwnd, UINT_PTR id);
    void killAll(HWND hwnd);

    // The WM_TIMER of the earliest due timer the filter accepts. Removing it schedules the next
    // period; a timer that is late fires once and then keeps its period from now.
    std::optional<MSG> takeDue(const MessageFilter& filter, uint32_t now, bool remove);
    std::optional<uint32_t> nextDue(const MessageFilter& filter) const;

    // Whether `procedure` belongs to a live timer of this window and id, so that DispatchMessageW
    // never calls an address that only came in a message's lParam.
    bool hasProcedure(HWND hwnd, UINT_PTR id, TIMERPROC procedure) const;

private:
    Timer* find(HWND hwnd, UINT_PTR id);
    const Timer* earliestDue(const MessageFilter& filter) const;

    std::vector<Timer> timers_; // in the order they were first set
    UINT_PTR nextThreadTimerId_ = 1;
};

TimerTable& timers();

} // namespace wince::user
