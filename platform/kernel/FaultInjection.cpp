/*
 * Counts storage changes and ends the process with SIGKILL when the count reaches the crash point,
 * which comes from the environment unless a test sets it.
 */
#include "FaultInjection.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace wince::kernel {

namespace {

std::atomic<long> changes{0};

std::atomic<long>& crashPoint() {
    static std::atomic<long> point = [] {
        const char* value = getenv("WINCE_CRASH_AT");
        return value ? strtol(value, nullptr, 10) : 0L;
    }();
    return point;
}

} // namespace

void setCrashPoint(long change) {
    changes = 0;
    crashPoint() = change;
}

bool crashesAtThisChange() {
    long point = crashPoint();
    // A point of 0 stops the test before anything is counted. fetch_add returns the old count, so
    // point 3 matches when two changes came before.
    return point > 0 && changes.fetch_add(1) + 1 == point;
}

void crash() {
    kill(getpid(), SIGKILL);
    _exit(128 + SIGKILL); // not reached: SIGKILL cannot be caught
}

} // namespace wince::kernel
