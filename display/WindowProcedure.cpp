// The procedure of the full-screen window: touch input feeds the gesture tracker and refreshes
// the frame, the device's keys go to the shown page, the timers drive kinetic scrolling, the
// slider's return, the start-up frames, the page's time-out and a knob moved by a held key,
// exposed areas are repainted and a rotation reloads every surface.
#include "display/DirectDrawWarp.h"

#include "display/GestureTracker.h"
#include "shell/Errors.h"
#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"
#include "widgets/Element.h"
#include "widgets/MySlider.h"
#include "widgets/Section.h"

#include <aygshell.h>

#include <vector>

namespace {

constexpr DWORD fullScreenState = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;
constexpr LPARAM keyWasDown = LPARAM(1) << 30;
constexpr DWORD millisecondsPerSecond = 1000;
// Window timers run at most this long; a longer time-out is cut to it.
constexpr DWORD longestTimer = 0x7FFFFFFF;

int touchX(LPARAM lParam) {
    return LOWORD(lParam);
}
int touchY(LPARAM lParam) {
    return HIWORD(lParam);
}

// Windows CE brings the window and the windows it owns to the front when the handle has its
// lowest bit set; desktop Windows knows no such handle, and brings owned windows up itself.
void bringToFront(HWND window) {
#ifdef UNDER_CE
    constexpr UINT_PTR withOwnedWindows = 1;
    SetForegroundWindow(
        reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(window) | withOwnedWindows));
#else
    SetForegroundWindow(window);
#endif
}

void checkInputPanel() {
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    if (!SipGetInfo(&info)) {
        showError(TEXT("Internal Failure..."), TEXT("SipGetInfo(&pSipInfo)"), true);
    }
}

std::vector<RECT> regionRectangles(HRGN region) {
    DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) {
        return {};
    }
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region, size, data) == 0) {
        return {};
    }
    const auto* first = reinterpret_cast<const RECT*>(data->Buffer);
    size_t room = (size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    size_t count = data->rdh.nCount < room ? data->rdh.nCount : room;
    return std::vector<RECT>(first, first + count);
}

} // namespace

LRESULT DirectDrawWarp::handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        toolkit.redrawAll = true;
        ShowWindow(toolkit.window, SW_SHOW);
        UpdateWindow(toolkit.window);
        return 0;
    case WM_PAINT:
        onPaint();
        return 1;
    case WM_CLOSE:
        DestroyWindow(toolkit.window);
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTINGCHANGE:
        checkInputPanel();
        break;
    case WM_WINDOWPOSCHANGED:
        onScreenChanged();
        break;
    case WM_TIMER:
        onTimer(wParam);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        restartIdleCount();
        onTouch(msg, lParam);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        restartIdleCount();
        onKey(msg, wParam, lParam);
        break;
    case repaintDirtyRectsMessage:
        flushDirtyRects(0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The tracker takes the touch; one frame follows every touch message, also an ignored move.
void DirectDrawWarp::onTouch(UINT msg, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE) {
        tracker->onMove(touchX(lParam), touchY(lParam));
    } else if (msg == WM_LBUTTONDOWN) {
        tracker->onPress(touchX(lParam), touchY(lParam));
    } else {
        tracker->onRelease();
    }
    refresh(false);
}

// A held key repeats its WM_KEYDOWN with the previous-state bit set; the page tells the two apart.
void DirectDrawWarp::onKey(UINT msg, WPARAM key, LPARAM data) {
    Section* page = shownSection();
    if (page == nullptr) {
        return;
    }
    if (msg == WM_KEYDOWN) {
        page->keyDown(key, (data & keyWasDown) != 0);
    } else {
        page->keyUp(key);
    }
}

void DirectDrawWarp::setIdleTimeout(DWORD seconds) {
    DWORD longest = longestTimer / millisecondsPerSecond;
    idleTimeout = seconds > longest ? longestTimer : seconds * millisecondsPerSecond;
    restartIdleCount();
}

// Setting a window timer again starts its count again.
void DirectDrawWarp::restartIdleCount() {
    if (idleTimeout != 0) {
        SetTimer(toolkit.window, idleTimer, idleTimeout, nullptr);
    }
}

void DirectDrawWarp::onActivate(WPARAM wParam) {
    HWND window = toolkit.window;
    if (wParam != WA_INACTIVE) {
        bringToFront(window);
        SHFullScreen(window, fullScreenState);
        SetFocus(window);
    } else if (currentSection >= 0 && toolkit.scrollBar != nullptr) {
        showScrollBar(false);
    }
}

void DirectDrawWarp::onTimer(WPARAM id) {
    switch (id) {
    case kineticTimer:
        refresh(false);
        break;
    case sliderReturnTimer:
        if (toolkit.returningSlider != nullptr) {
            toolkit.returningSlider->setValue(-1);
        }
        break;
    case startupFrameTimer:
        refresh(true);
        frameCount += 1;
        break;
    case idleTimer:
        KillTimer(toolkit.window, idleTimer);
        if (Section* page = shownSection()) {
            page->cancel();
        }
        break;
    case keySlideTimer:
        if (toolkit.keySlider != nullptr) {
            toolkit.keySlider->keySlideTick();
        }
        break;
    default:
        break;
    }
}

// Each exposed rectangle gets its background restored and the page painted over it, straight
// onto the screen.
void DirectDrawWarp::onPaint() {
    HWND window = toolkit.window;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int type = GetUpdateRgn(window, region, TRUE);
    if (toolkit.drawingEnabled && type != ERROR && type != NULLREGION) {
        for (const RECT& exposed : regionRectangles(region)) {
            toolkit.redrawAll = true;
            LONG top = toolkit.initialClientRect.top;
            toolkit.updateRect = {exposed.left, exposed.top + top, exposed.right,
                                  exposed.bottom + top};
            refresh(true);
        }
    }
    DeleteObject(region);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}

// A turn of the screen: only a change of the longer side reloads the surfaces.
void DirectDrawWarp::onScreenChanged() {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    bool portrait = toolkit.portrait;
    if (portrait && width > height) {
        toolkit.portrait = false;
    } else if (!portrait && width < height) {
        toolkit.portrait = true;
    }
    if (toolkit.portrait == portrait) {
        return;
    }
    toolkit.drawingEnabled = false;
    GetClientRect(toolkit.window, &toolkit.clientRect);
    toolkit.initialClientRect = toolkit.updateRect = toolkit.clientRect;
    {
        LockGuard lock(toolkit.paintLock);
        reloadSurfaces();
    }
    toolkit.updateRect = toolkit.clientRect;
    toolkit.drawingEnabled = true;
    if (tracker != nullptr && tracker->target != nullptr) {
        tracker->target->release();
    }
    toolkit.redrawAll = true;
    invalidate(&toolkit.initialClientRect, true);
    SHFullScreen(toolkit.window, fullScreenState);
}
