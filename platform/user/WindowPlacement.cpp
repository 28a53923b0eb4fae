// Showing, hiding, moving, sizing and stacking windows.
#include "User.h"

#include <algorithm>

namespace wince::user {

void showWindow(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (window->visibleFlag()) {
        return;
    }
    sendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if ((window = findWindow(hwnd))) {
        window->style |= WS_VISIBLE;
        invalidateTree(hwnd);
    }
}

void hideWindow(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window->visibleFlag()) {
        return;
    }
    if (!window->destroying) {
        sendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(window = findWindow(hwnd))) {
            return;
        }
    }
    RECT area = screenRectOf(hwnd);
    window->style &= ~WS_VISIBLE;
    clearUpdateRegions(hwnd);
    exposeBehind(hwnd, area);
    if (windows().active() == hwnd) {
        changeActive(successorOf(hwnd));
    }
    if (isSelfOrDescendant(windows().focus(), hwnd)) {
        moveFocus(nullptr);
    }
}

namespace {

void restack(HWND hwnd, HWND insertAfter) {
    Window* window = findWindow(hwnd);
    if (window->isChild()) {
        return; // siblings keep their creation order
    }
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        window->exStyle = insertAfter == HWND_TOPMOST ? window->exStyle | WS_EX_TOPMOST
                                                      : window->exStyle & ~WS_EX_TOPMOST;
        windows().bringToFront(hwnd);
    } else if (insertAfter == HWND_BOTTOM) {
        window->exStyle &= ~WS_EX_TOPMOST;
        windows().sendToBack(hwnd);
    } else if (insertAfter == HWND_TOP || !findWindow(insertAfter)) {
        windows().bringToFront(hwnd);
    } else {
        windows().placeBehind(hwnd, insertAfter);
    }
}

// What becomes invalid when a window's rectangle changes: its own client area (all of it when
// it moved, as its old pixels stay where they were, or when its class redraws on resizing;
// else the newly uncovered part) and what the windows behind showed of its old place.
void repaintAfterChange(HWND hwnd, const RECT& oldRect, const RECT& oldScreenRect) {
    Window* window = findWindow(hwnd);
    bool moved = window->rect.left != oldRect.left || window->rect.top != oldRect.top;
    int oldWidth = oldRect.right - oldRect.left, oldHeight = oldRect.bottom - oldRect.top;
    UINT classStyle = window->windowClass->style;
    bool redrawAll = moved || ((classStyle & CS_HREDRAW) && window->width() != oldWidth) ||
                     ((classStyle & CS_VREDRAW) && window->height() != oldHeight);
    if (redrawAll) {
        invalidateTree(hwnd);
    } else {
        RECT right{oldWidth, 0, window->width(), window->height()};
        RECT below{0, oldHeight, window->width(), window->height()};
        invalidate(hwnd, &right, true);
        invalidate(hwnd, &below, true);
    }
    exposeBehind(hwnd, oldScreenRect);
}

void applyPlacement(HWND hwnd, const WINDOWPOS& position) {
    Window* window = findWindow(hwnd);
    RECT oldRect = window->rect, oldScreenRect = screenRectOf(hwnd);
    if (!(position.flags & SWP_NOMOVE)) {
        offsetRect(&window->rect, position.x - window->rect.left, position.y - window->rect.top);
    }
    if (!(position.flags & SWP_NOSIZE)) {
        window->rect.right = window->rect.left + std::max(position.cx, 0);
        window->rect.bottom = window->rect.top + std::max(position.cy, 0);
    }
    if (!(position.flags & SWP_NOZORDER)) {
        restack(hwnd, position.hwndInsertAfter);
    }
    if (!equalRect(&oldRect, &window->rect) && isShown(hwnd) && !(position.flags & SWP_NOREDRAW)) {
        repaintAfterChange(hwnd, oldRect, oldScreenRect);
    }
    if (position.flags & SWP_SHOWWINDOW) {
        showWindow(hwnd);
    } else if (position.flags & SWP_HIDEWINDOW) {
        hideWindow(hwnd);
    }
}

// A change of visibility is a change of placement: the window hears WM_SHOWWINDOW, then
// WM_WINDOWPOSCHANGING, is activated when that is asked for, then WM_WINDOWPOSCHANGED, which
// keeps its size and place (so the default procedure sends no WM_SIZE or WM_MOVE for it).
void changeVisibility(HWND hwnd, bool show, bool activates) {
    Window* window = findWindow(hwnd);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                 (activates ? 0 : SWP_NOACTIVATE);
    WINDOWPOS position{hwnd,
                       nullptr,
                       int(window->rect.left),
                       int(window->rect.top),
                       window->width(),
                       window->height(),
                       flags};
    show ? showWindow(hwnd) : hideWindow(hwnd);
    if (!findWindow(hwnd)) {
        return;
    }
    sendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    if ((window = findWindow(hwnd)) && activates && !window->isChild()) {
        activate(hwnd);
    }
    if (findWindow(hwnd)) {
        sendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    }
}

BOOL applyShowCommand(HWND hwnd, int command) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    bool wasVisible = window->visibleFlag();
    bool show = command != SW_HIDE && command != SW_MINIMIZE;
    bool activates = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE;
    switch (command) {
    case SW_HIDE:
    case SW_MINIMIZE: // the device has no minimised state: the window goes out of sight
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (show != wasVisible) {
        changeVisibility(hwnd, show, activates);
    } else if (show && activates && !window->isChild()) {
        activate(hwnd);
    }
    return wasVisible;
}

BOOL setWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    WINDOWPOS position{hwnd, insertAfter, x, y, width, height, flags};
    if (flags & SWP_NOMOVE) {
        position.x = window->rect.left;
        position.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = window->width();
        position.cy = window->height();
    }
    sendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    if (!windowOrError(hwnd)) {
        return FALSE;
    }
    applyPlacement(hwnd, position);
    if (!windowOrError(hwnd)) {
        return FALSE;
    }
    sendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    Window* placed = findWindow(hwnd);
    if (placed && !(flags & SWP_NOACTIVATE) && !placed->isChild() && isShown(hwnd)) {
        activate(hwnd);
    }
    return TRUE;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    return traced(Channel::win, __func__, applyShowCommand(hwnd, command), hwnd, command);
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
    return traced(Channel::win, __func__,
                  setWindowPos(hwnd, insertAfter, x, y, width, height, flags), hwnd, insertAfter, x,
                  y, width, height, flags);
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return traced(Channel::win, __func__, setWindowPos(hwnd, nullptr, x, y, width, height, flags),
                  hwnd, x, y, width, height, repaint);
}

} // extern "C"
