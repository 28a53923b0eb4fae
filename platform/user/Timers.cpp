// Window timers: SetTimer, KillTimer.
#include "User.h"

#include <algorithm>

namespace wince::user {

namespace {

// Device ticks wrap after 49 days; compare them as a distance.
bool reached(uint32_t due, uint32_t now) {
    return int32_t(now - due) >= 0;
}

bool earlier(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

MSG timerMessage(const Timer& timer, uint32_t now) {
    return MSG{timer.hwnd, WM_TIMER,
               timer.id,   reinterpret_cast<LPARAM>(timer.procedure),
               now,        deviceInput().lastPoint()};
}

} // namespace

TimerTable& timers() {
    static auto* table = new TimerTable;
    return *table;
}

Timer* TimerTable::find(HWND hwnd, UINT_PTR id) {
    auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id;
    });
    return found == timers_.end() ? nullptr : &*found;
}

UINT_PTR TimerTable::set(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC procedure, uint32_t now) {
    period = std::clamp(period, shortestTimerPeriod, longestTimerPeriod);
    if (!hwnd) {
        id = nextThreadTimerId_++;
    }
    Timer* timer = find(hwnd, id);
    if (!timer) {
        timer = &timers_.emplace_back();
    }
    *timer = Timer{hwnd, id, period, procedure, now + period};
    return id;
}

bool TimerTable::kill(HWND hwnd, UINT_PTR id) {
    return std::erase_if(timers_, [&](const Timer& timer) {
               return timer.hwnd == hwnd && timer.id == id;
           }) > 0;
}

void TimerTable::killAll(HWND hwnd) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.hwnd == hwnd; });
}

const Timer* TimerTable::earliestDue(const MessageFilter& filter) const {
    const Timer* earliest = nullptr;
    for (const Timer& timer : timers_) {
        bool accepted = filter.acceptsWindow(timer.hwnd) && filter.acceptsMessage(WM_TIMER);
        if (accepted && (!earliest || earlier(timer.due, earliest->due))) {
            earliest = &timer;
        }
    }
    return earliest;
}

std::optional<MSG> TimerTable::takeDue(const MessageFilter& filter, uint32_t now, bool remove) {
    const Timer* earliest = earliestDue(filter);
    if (!earliest || !reached(earliest->due, now)) {
        return std::nullopt;
    }
    MSG msg = timerMessage(*earliest, now);
    if (remove) {
        Timer* timer = find(earliest->hwnd, earliest->id);
        timer->due += timer->period;
        if (reached(timer->due, now)) {
            timer->due = now + timer->period;
        }
    }
    return msg;
}

std::optional<uint32_t> TimerTable::nextDue(const MessageFilter& filter) const {
    const Timer* earliest = earliestDue(filter);
    return earliest ? std::optional<uint32_t>(earliest->due) : std::nullopt;
}

bool TimerTable::hasProcedure(HWND hwnd, UINT_PTR id, TIMERPROC procedure) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id && timer.procedure == procedure;
    });
}

namespace {

UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    if (hwnd && !windowOrError(hwnd)) {
        return 0;
    }
    UINT_PTR timerId = timers().set(hwnd, id, elapse, timerProc, deviceTime());
    // A window timer's identifier is the caller's; the result only needs to be nonzero.
    return timerId ? timerId : 1;
}

BOOL killTimer(HWND hwnd, UINT_PTR id) {
    if (hwnd && !windowOrError(hwnd)) {
        return FALSE;
    }
    return timers().kill(hwnd, id);
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
    return traced(Channel::win, __func__, setTimer(hwnd, id, elapse, timerProc), hwnd, id, elapse,
                  timerProc);
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    return traced(Channel::win, __func__, killTimer(hwnd, id), hwnd, id);
}

} // extern "C"
