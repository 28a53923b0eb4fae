// Creating and destroying windows, and what a program asks of one.
#include "User.h"

#include "platform/base/Unicode.h"

#include <algorithm>

namespace wince::user {

namespace {

// CW_USEDEFAULT places a top-level window at the screen's top-left corner and sizes it to fill
// the rest of the screen; a child window gets zero.
RECT initialRect(int x, int y, int width, int height, bool child) {
    // A default x makes y zero too, whatever y was passed.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    // A default width replaces the height as well. The position must be settled first: at (20, 30)
    // on a 240 by 320 screen the window gets 220 by 290.
    if (width == CW_USEDEFAULT) {
        SIZE screen = child ? SIZE{0, 0} : screenSize();
        width = std::max<LONG>(screen.cx - x, 0);
        height = std::max<LONG>(screen.cy - y, 0);
    }
    // Negative sizes become zero, so right and bottom never lie before left and top.
    return {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// The caller must have passed canCreate() first: a child's parent is dereferenced here without a
// check.
Window& addWindow(WindowClass& windowClass, HWND parent, DWORD style, DWORD exStyle) {
    Window& window = windows().create();
    window.windowClass = &windowClass;
    window.procedure = windowClass.procedure;
    window.style = style & ~WS_VISIBLE; // becomes visible through showWindow after WM_CREATE
    window.exStyle = exStyle;
    window.extraBytes.assign(size_t(windowClass.windowExtraBytes), 0);
    // Balanced by the decrement in release().
    ++windowClass.windowCount;
    if (style & WS_CHILD) {
        window.parent = parent;
        Window* parentWindow = findWindow(parent);
        parentWindow->children.insert(parentWindow->children.begin(), window.handle);
    } else {
        // Without WS_CHILD the parent argument names an owner instead, raised to its top-level
        // window; destroy() uses this link to take owned windows along.
        window.owner = topLevelOf(parent);
        windows().addTopLevel(window.handle);
    }
    return window;
}

// Frees a window and its children after they heard WM_DESTROY.
void release(HWND hwnd) {
    Window* window = findWindow(hwnd);
    // Iterates over a copy, because each child's release erases it from this window's list.
    for (HWND child : std::vector<HWND>(window->children)) {
        if (findWindow(child)) {
            release(child);
        }
    }
    if (Window* parent = findWindow(window->parent)) {
        std::erase(parent->children, hwnd);
    }
    timers().killAll(hwnd);
    queue().forgetWindow(hwnd);
    deviceInput().forgetWindow(hwnd);
    // Has to come before remove(), which frees the window that holds the class pointer.
    --window->windowClass->windowCount;
    windows().remove(hwnd);
}

// WM_DESTROY goes to the window first, then to its children as they are destroyed.
void sendDestroy(HWND hwnd) {
    // Set before the message, so that a DestroyWindow call from the WM_DESTROY handler returns
    // TRUE without starting a second destruction.
    findWindow(hwnd)->destroying = true;
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    Window* window = findWindow(hwnd);
    // Handlers may create or destroy children during the loop, so it runs over a copy and looks
    // each handle up again.
    for (HWND child : std::vector<HWND>(window->children)) {
        Window* childWindow = findWindow(child);
        if (childWindow && !childWindow->destroying) {
            sendDestroy(child);
        }
    }
}

// Marks the window, hides it, takes the focus away and destroys the windows it owns. Only then
// does WM_DESTROY go out, while the handles of the whole tree still work, and the memory is freed
// last.
void destroy(HWND hwnd) {
    findWindow(hwnd)->destroying = true;
    hideWindow(hwnd);
    // The focus may be on a child, so the whole branch is tested.
    if (isSelfOrDescendant(windows().focus(), hwnd)) {
        windows().setFocus(nullptr);
    }
    // all() returns a copy of the handles, so nested calls may remove windows from the table
    // meanwhile; those are then no longer found and are skipped.
    for (HWND other : windows().all()) {
        Window* owned = findWindow(other);
        if (owned && owned->owner == hwnd && !owned->destroying) {
            destroy(other);
        }
    }
    sendDestroy(hwnd);
    release(hwnd);
}

// Each refusal leaves its own last error; for a dead parent windowOrError() has set it.
bool canCreate(const WindowClass* windowClass, HWND parent, DWORD style) {
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return false;
    }
    if (parent && !windowOrError(parent)) {
        return false;
    }
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return false;
    }
    return true;
}

// A window procedure answering WM_CREATE with -1 fails the creation; the window goes away again.
bool sendCreate(HWND hwnd, CREATESTRUCTW& create) {
    if (sendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // The handler may already have destroyed the window itself before answering -1.
        if (findWindow(hwnd)) {
            destroy(hwnd);
        }
        return false;
    }
    // Creation also fails when the handler answered otherwise but destroyed the window.
    return findWindow(hwnd) != nullptr;
}

// After WM_CREATE a window hears its size and place, as the platform documents, before it is
// first shown; false when it was destroyed meanwhile.
bool sendInitialPlacement(HWND hwnd) {
    Window* window = findWindow(hwnd);
    sendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->width(), window->height()));
    // Looked up again because the WM_SIZE handler may have destroyed the window, leaving the old
    // pointer dangling.
    if ((window = findWindow(hwnd))) {
        sendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    }
    return findWindow(hwnd) != nullptr;
}

bool titleMatches(const Window& window, LPCWSTR className, LPCWSTR windowName) {
    // Classes are compared by identity. A name that finds no class gives null, which matches no
    // window made by addWindow(). A null class or window name matches anything.
    if (className && classes().find(className) != window.windowClass) {
        return false;
    }
    return !windowName || equalsIgnoreCase(window.title, wideView(windowName));
}

HWND createWindow(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  LPVOID createParams) {
    WindowClass* windowClass = classes().find(className);
    if (!canCreate(windowClass, parent, style)) {
        return nullptr;
    }
    attachedDevice();
    Window& window = addWindow(*windowClass, parent, style, exStyle);
    window.rect = initialRect(x, y, width, height, style & WS_CHILD);
    window.instance = instance;
    window.title = std::u16string(wince::wideView(windowName));
    // For a child window the menu argument carries its identifier, not a menu.
    window.id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    // Copied out because the reference dangles once a handler destroys the window; from the first
    // message on, only the handle is used.
    HWND hwnd = window.handle;
    // The structure lists height before width and y before x. It gets the resolved rectangle, so
    // handlers never see CW_USEDEFAULT there, while the style still includes WS_VISIBLE.
    CREATESTRUCTW create{createParams,
                         instance,
                         menu,
                         parent,
                         window.height(),
                         window.width(),
                         int(window.rect.top),
                         int(window.rect.left),
                         LONG(style),
                         windowName,
                         className,
                         exStyle};
    // The order matters: sendInitialPlacement() dereferences the window and runs only when
    // sendCreate() found it still alive.
    if (!sendCreate(hwnd, create) || !sendInitialPlacement(hwnd)) {
        return nullptr;
    }
    // Tests the caller's style, since addWindow() cleared the bit in the window's own.
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

BOOL destroyWindow(HWND hwnd) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    // A window already being destroyed counts as success and is left to the call in progress.
    if (!window->destroying) {
        destroy(hwnd);
    }
    return TRUE;
}

HWND findWindowNamed(LPCWSTR className, LPCWSTR windowName) {
    // Only the z-order list is searched, from the front, so the foremost match wins.
    for (HWND hwnd : windows().zOrder()) {
        if (titleMatches(*findWindow(hwnd), className, windowName)) {
            return hwnd;
        }
    }
    return nullptr;
}

BOOL getClientRect(HWND hwnd, LPRECT rect) {
    // The handle is checked before the pointer, so when both are bad the last error names the
    // handle.
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = window->clientRect();
    return TRUE;
}

BOOL getWindowRect(HWND hwnd, LPRECT rect) {
    if (!windowOrError(hwnd)) {
        return FALSE;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = screenRectOf(hwnd);
    return TRUE;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID createParams) {
    return traced(Channel::win, __func__,
                  createWindow(exStyle, className, windowName, style, x, y, width, height, parent,
                               menu, instance, createParams),
                  exStyle, className, windowName, style, x, y, width, height, parent, menu,
                  instance, createParams);
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    return traced(Channel::win, __func__, destroyWindow(hwnd), hwnd);
}

BOOL WINAPI IsWindow(HWND hwnd) {
    // Uses the quiet lookup, so asking about a dead handle does not change the last error.
    return traced(Channel::win, __func__, BOOL(findWindow(hwnd) != nullptr), hwnd);
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    return traced(Channel::win, __func__, BOOL(isShown(hwnd)), hwnd);
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return traced(Channel::win, __func__, findWindowNamed(className, windowName), className,
                  windowName);
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    return traced(Channel::win, __func__, getClientRect(hwnd, rect), hwnd, rect);
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    return traced(Channel::win, __func__, getWindowRect(hwnd, rect), hwnd, rect);
}

} // extern "C"
