// Finding windows, their relations and their places on the screen.
#include "User.h"

namespace wince::user {

Window* findWindow(HWND hwnd) {
    return hwnd ? windows().find(hwnd) : nullptr;
}

// The lookup for API calls: a dead or null handle also sets the last error, which findWindow()
// leaves alone.
Window* windowOrError(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

HWND topLevelOf(HWND hwnd) {
    Window* window = findWindow(hwnd);
    while (window && window->parent) {
        hwnd = window->parent;
        window = findWindow(hwnd);
    }
    // A handle on the way up that no longer names a window ends the loop with null, so the result
    // is either a live window or nullptr.
    return window ? hwnd : nullptr;
}

bool isSelfOrDescendant(HWND hwnd, HWND ancestor) {
    // The walk starts at the window itself and ends after the top-level one, whose null parent
    // finds nothing.
    for (Window* window = findWindow(hwnd); window; window = findWindow(window->parent)) {
        if (window->handle == ancestor) {
            return true;
        }
    }
    return false;
}

bool isShown(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window) {
        return false;
    }
    // One hidden ancestor hides the whole branch, whatever the window's own flag says.
    for (; window; window = findWindow(window->parent)) {
        if (!window->visibleFlag()) {
            return false;
        }
    }
    return true;
}

POINT clientOrigin(HWND hwnd) {
    POINT origin{0, 0};
    for (Window* window = findWindow(hwnd); window; window = findWindow(window->parent)) {
        // Each rect is relative to the parent, so the offsets add up: a child at (10, 20) in a
        // top-level window at (100, 50) starts at (110, 70).
        origin.x += window->rect.left;
        origin.y += window->rect.top;
    }
    return origin;
}

RECT screenRectOf(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window) {
        return {0, 0, 0, 0};
    }
    POINT origin = clientOrigin(hwnd);
    return {origin.x, origin.y, origin.x + window->width(), origin.y + window->height()};
}

namespace {

// The handle must name a live window, as it is not checked; windowAt() and the recursion pass only
// handles that isShown() accepted.
HWND deepestAt(HWND hwnd, POINT point) {
    Window* window = findWindow(hwnd);
    // New children are inserted at the head of the list, so where siblings overlap the first hit
    // is the newer one, unless they were reordered.
    for (HWND child : window->children) {
        RECT area = screenRectOf(child);
        if (isShown(child) && ptInRect(&area, point)) {
            return deepestAt(child, point);
        }
    }
    return hwnd;
}

} // namespace

HWND windowAt(POINT point) {
    for (HWND hwnd : windows().zOrder()) {
        RECT area = screenRectOf(hwnd);
        if (isShown(hwnd) && ptInRect(&area, point)) {
            return deepestAt(hwnd, point);
        }
    }
    return nullptr;
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return 0;
    }
    // The window is not touched after this call, since its procedure may destroy it.
    WNDPROC procedure = window->procedure ? window->procedure : DefWindowProcW;
    LRESULT result = procedure(hwnd, message, wParam, lParam);
    // Each message a window procedure hears, with the procedure's answer.
    return traced(Channel::msg, "message", result, hwnd, message, wParam, lParam);
}

} // namespace wince::user
