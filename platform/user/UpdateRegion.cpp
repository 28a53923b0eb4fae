// Update regions: what part of each window's client area waits to be painted.
#include "User.h"

#include <algorithm>

namespace wince::user {

void invalidate(HWND hwnd, const RECT* rect, bool erase) {
    Window* window = findWindow(hwnd);
    if (!window || !isShown(hwnd)) {
        return;
    }
    RECT client = window->clientRect(), area = client;
    if (rect && !intersectRect(&area, rect, &client)) {
        return;
    }
    window->updateRegion.add(area);
    window->erasePending = window->erasePending || erase;
}

void invalidateTree(HWND hwnd) {
    invalidate(hwnd, nullptr, true);
    if (Window* window = findWindow(hwnd)) {
        for (HWND child : window->children) {
            invalidateTree(child);
        }
    }
}

void validate(HWND hwnd, const RECT* rect) {
    Window* window = findWindow(hwnd);
    if (rect) {
        window->updateRegion.subtract(*rect);
    } else {
        window->updateRegion.clear();
    }
    if (window->updateRegion.empty()) {
        window->erasePending = false;
    }
}

void clearUpdateRegions(HWND hwnd) {
    Window* window = findWindow(hwnd);
    window->updateRegion.clear();
    window->erasePending = false;
    for (HWND child : window->children) {
        clearUpdateRegions(child);
    }
}

namespace {

void invalidateScreenArea(HWND hwnd, const RECT& screenArea) {
    RECT area = screenRectOf(hwnd), covered;
    if (!intersectRect(&covered, &area, &screenArea)) {
        return;
    }
    POINT origin = clientOrigin(hwnd);
    offsetRect(&covered, -origin.x, -origin.y);
    invalidate(hwnd, &covered, true);
    for (HWND child : findWindow(hwnd)->children) {
        invalidateScreenArea(child, screenArea);
    }
}

} // namespace

void exposeBehind(HWND source, const RECT& screenArea) {
    Window* window = findWindow(source);
    if (window->isChild()) {
        invalidateScreenArea(window->parent, screenArea);
        return;
    }
    const auto& order = windows().zOrder();
    auto behind = std::find(order.begin(), order.end(), source);
    for (auto hwnd = behind == order.end() ? behind : behind + 1; hwnd != order.end(); ++hwnd) {
        invalidateScreenArea(*hwnd, screenArea);
    }
}

namespace {

// Windows CE takes no action for a null window here, unlike desktop Windows.
BOOL invalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!windowOrError(hwnd)) {
        return FALSE;
    }
    invalidate(hwnd, rect, erase);
    return TRUE;
}

BOOL validateRect(HWND hwnd, const RECT* rect) {
    if (!windowOrError(hwnd)) {
        return FALSE;
    }
    validate(hwnd, rect);
    return TRUE;
}

BOOL updateWindow(HWND hwnd) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    if (isShown(hwnd) && !window->updateRegion.empty()) {
        sendMessage(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return traced(Channel::win, __func__, invalidateRect(hwnd, rect, erase), hwnd, rect, erase);
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    return traced(Channel::win, __func__, validateRect(hwnd, rect), hwnd, rect);
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    return traced(Channel::win, __func__, updateWindow(hwnd), hwnd);
}

} // extern "C"
