// A fault injector for crash tests, as SQLite's crash tests have one: with WINCE_CRASH_AT=N in
// its environment, a process dies as from kill -9 at its N-th change to the device's storage (a
// file written, created, truncated, copied, renamed or deleted, a folder made or removed, a
// registry change). A write that is the N-th change is torn: its first half lands, the rest not.
// Without the variable nothing is counted.
#pragma once

namespace wince::kernel {

// Counts one change; true when the process is to die at it. The caller makes what part of the
// change a death would leave, then calls crash().
bool crashesAtThisChange();
[[noreturn]] void crash();

// For tests that fork a process to die: the process dies at its `change`-th change from now on
// (0: never), whatever its environment says.
void setCrashPoint(long change);

// Counts one change and dies before it when it is the one.
inline void countChange() {
    if (crashesAtThisChange()) {
        crash();
    }
}

} // namespace wince::kernel
