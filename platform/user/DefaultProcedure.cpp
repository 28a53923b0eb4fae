// DefWindowProcW: what a window does with a message its procedure passes on.
#include "User.h"

namespace wince::user {

namespace {

// The default action of WM_WINDOWPOSCHANGED tells the window its new size and place.
void reportPlacement(HWND hwnd, const WINDOWPOS* position) {
    Window* window = findWindow(hwnd);
    if (!window || !position) {
        return;
    }
    if (!(position->flags & SWP_NOSIZE)) {
        sendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->width(), window->height()));
    }
    if ((window = findWindow(hwnd)) && !(position->flags & SWP_NOMOVE)) {
        sendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    }
}

// Fills the area being erased with the class's background brush; without one nothing is erased.
LRESULT eraseWithClassBrush(HWND hwnd, HDC hdc) {
    HBRUSH brush = findWindow(hwnd)->windowClass->background;
    if (!brush || !hdc) {
        return 0;
    }
    for (const RECT& rect : areaToErase(hwnd)) {
        FillRect(hdc, &rect, brush);
    }
    return 1;
}

LRESULT defWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!windowOrError(hwnd)) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return eraseWithClassBrush(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED:
        reportPlacement(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    default:
        return 0;
    }
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return traced(Channel::win, __func__, defWindowProc(hwnd, message, wParam, lParam), hwnd,
                  message, wParam, lParam);
}

} // extern "C"
