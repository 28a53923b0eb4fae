// Painting: BeginPaint, EndPaint, GetDC, ReleaseDC and GetUpdateRgn, on GDI's screen DCs.
#include "User.h"

#include "platform/gdi/ScreenDC.h"

#include <map>

namespace wince::user {

namespace {

struct PaintState {
    std::map<HDC, HWND> windowDCs; // given by GetDC
    std::map<HDC, HWND> paintDCs;  // given by BeginPaint
    HWND erasing = nullptr;        // the window whose WM_ERASEBKGND is being sent
    std::vector<RECT> erasedArea;  // its update region then, in client coordinates
};

PaintState& state() {
    static auto* paint = new PaintState;
    return *paint;
}

HDC clientDC(HWND hwnd) {
    return wince::gdi::createScreenDC(hwnd, screenRectOf(hwnd));
}

} // namespace

// Sends WM_ERASEBKGND for the update region the window has now; returns whether the window
// erased its background.
bool eraseBackground(HWND hwnd, HDC hdc, std::vector<RECT> area) {
    PaintState& paint = state();
    HWND outerWindow = paint.erasing;
    std::vector<RECT> outerArea = std::move(paint.erasedArea);
    paint.erasing = hwnd;
    paint.erasedArea = std::move(area);
    bool erased = sendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
    paint.erasing = outerWindow;
    paint.erasedArea = std::move(outerArea);
    return erased;
}

std::vector<RECT> areaToErase(HWND hwnd) {
    PaintState& paint = state();
    if (paint.erasing == hwnd) {
        return paint.erasedArea;
    }
    Window* window = findWindow(hwnd);
    return {window->clientRect()};
}

// GetUpdateRgn and GetUpdateRect erase on request with a DC of their own.
void eraseIfPending(HWND hwnd) {
    Window* window = findWindow(hwnd);
    if (!window->erasePending || window->updateRegion.empty()) {
        return;
    }
    window->erasePending = false;
    HDC hdc = clientDC(hwnd);
    eraseBackground(hwnd, hdc, window->updateRegion.rectangles());
    wince::gdi::releaseScreenDC(hdc);
}

namespace {

// The update region is taken and validated, then the background is erased through the paint DC
// if an invalidation asked for it.
HDC beginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return nullptr;
    }
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT bounds = window->updateRegion.bounds();
    std::vector<RECT> area = window->updateRegion.rectangles();
    bool erase = window->erasePending;
    validate(hwnd, nullptr);
    HDC hdc = clientDC(hwnd);
    state().paintDCs[hdc] = hwnd;
    bool erased = !erase || eraseBackground(hwnd, hdc, std::move(area));
    *paint = PAINTSTRUCT{hdc, !erased, bounds, FALSE, FALSE, {}};
    return hdc;
}

BOOL endPaint(const PAINTSTRUCT* paint) {
    if (paint && state().paintDCs.erase(paint->hdc)) {
        wince::gdi::releaseScreenDC(paint->hdc);
    }
    return TRUE;
}

// A window's DC draws on its client area; the null window's on the whole screen.
HDC getDC(HWND hwnd) {
    if (hwnd && !windowOrError(hwnd)) {
        return nullptr;
    }
    SIZE screen = screenSize();
    HDC hdc = hwnd ? clientDC(hwnd)
                   : wince::gdi::createScreenDC(nullptr, RECT{0, 0, screen.cx, screen.cy});
    state().windowDCs[hdc] = hwnd;
    return hdc;
}

int releaseDC(HDC hdc) {
    if (!state().windowDCs.erase(hdc)) {
        return 0;
    }
    wince::gdi::releaseScreenDC(hdc);
    return 1;
}

int getUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return ERROR;
    }
    int type = wince::gdi::assignRegion(region, window->updateRegion.contents());
    if (type == ERROR) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (erase) {
        eraseIfPending(hwnd);
    }
    return type;
}

BOOL getUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return FALSE;
    }
    if (rect) {
        *rect = window->updateRegion.bounds();
    }
    bool pending = !window->updateRegion.empty();
    if (erase) {
        eraseIfPending(hwnd);
    }
    return pending;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    return traced(Channel::win, __func__, beginPaint(hwnd, paint), hwnd, paint);
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    return traced(Channel::win, __func__, endPaint(paint), hwnd, paint);
}

HDC WINAPI GetDC(HWND hwnd) {
    return traced(Channel::win, __func__, getDC(hwnd), hwnd);
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
    return traced(Channel::win, __func__, releaseDC(hdc), hwnd, hdc);
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    return traced(Channel::win, __func__, getUpdateRgn(hwnd, region, erase), hwnd, region, erase);
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    return traced(Channel::win, __func__, getUpdateRect(hwnd, rect, erase), hwnd, rect, erase);
}

} // extern "C"
