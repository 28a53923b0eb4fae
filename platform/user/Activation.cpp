// The active window, the foreground and the keyboard focus.
#include "User.h"

namespace wince::user {

namespace {

// The Windows CE idiom hwnd | 1: the low bit asks to bring the windows the window owns along.
constexpr uintptr_t withOwnedWindowsBit = 1;

// Back to front, so that the owned windows keep their order among themselves, above the owner.
void bringOwnedWindowsToFront(HWND owner) {
    std::vector<HWND> order = windows().zOrder();
    for (auto hwnd = order.rbegin(); hwnd != order.rend(); ++hwnd) {
        Window* window = findWindow(*hwnd);
        if (window && window->owner == owner) {
            windows().bringToFront(*hwnd);
        }
    }
}

} // namespace

// WM_ACTIVATE goes first to the window losing activation, then to the one gaining it; the
// default procedure of the latter takes the focus.
void changeActive(HWND next) {
    HWND previous = windows().active();
    if (previous == next) {
        return;
    }
    windows().setActive(next);
    if (findWindow(previous)) {
        sendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                    reinterpret_cast<LPARAM>(next));
    }
    if (findWindow(next) && windows().active() == next) {
        sendMessage(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0),
                    reinterpret_cast<LPARAM>(previous));
    }
    if (previous && windows().active() != previous &&
        isSelfOrDescendant(windows().focus(), previous)) {
        moveFocus(nullptr);
    }
}

void activate(HWND hwnd) {
    HWND topLevel = topLevelOf(hwnd);
    windows().bringToFront(topLevel);
    changeActive(topLevel);
}

void moveFocus(HWND next) {
    HWND previous = windows().focus();
    if (previous == next) {
        return;
    }
    windows().setFocus(next);
    if (findWindow(previous)) {
        sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
    if (findWindow(next) && windows().focus() == next) {
        sendMessage(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
}

// The owner when it is shown, else the front-most shown window.
HWND successorOf(HWND leaving) {
    Window* window = findWindow(leaving);
    if (window && isShown(window->owner) && !findWindow(window->owner)->destroying) {
        return window->owner;
    }
    for (HWND hwnd : windows().zOrder()) {
        if (hwnd != leaving && isShown(hwnd) && !findWindow(hwnd)->destroying) {
            return hwnd;
        }
    }
    return nullptr;
}

namespace {

HWND setFocus(HWND hwnd) {
    HWND previous = windows().focus();
    if (!hwnd) {
        moveFocus(nullptr);
        return previous;
    }
    if (!windowOrError(hwnd)) {
        return nullptr;
    }
    if (hwnd == previous) {
        return previous;
    }
    if (windows().active() != topLevelOf(hwnd)) {
        activate(hwnd);
    }
    if (findWindow(hwnd) && windows().focus() != hwnd) {
        moveFocus(hwnd);
    }
    return previous;
}

BOOL setForegroundWindow(HWND hwnd) {
    auto value = reinterpret_cast<uintptr_t>(hwnd);
    HWND window = reinterpret_cast<HWND>(value & ~withOwnedWindowsBit);
    if (!windowOrError(window)) {
        return FALSE;
    }
    HWND topLevel = topLevelOf(window);
    windows().bringToFront(topLevel);
    if (value & withOwnedWindowsBit) {
        bringOwnedWindowsToFront(topLevel);
    }
    changeActive(topLevel);
    return TRUE;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

HWND WINAPI SetFocus(HWND hwnd) {
    return traced(Channel::win, __func__, setFocus(hwnd), hwnd);
}

HWND WINAPI GetFocus(void) {
    return traced(Channel::win, __func__, windows().focus());
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    return traced(Channel::win, __func__, setForegroundWindow(hwnd), hwnd);
}

HWND WINAPI GetForegroundWindow(void) {
    return traced(Channel::win, __func__, windows().active());
}

HWND WINAPI GetActiveWindow(void) {
    return traced(Channel::win, __func__, windows().active());
}

} // extern "C"
