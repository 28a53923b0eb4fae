// The one display object: the full-screen window, DirectDraw and the primary surface, the
// start-up snapshot, the list of pages and the queue of dirty rectangles.
#pragma once

#include "display/Surface.h"

#include <ddraw.h>
#include <windows.h>

#include <vector>

class GestureTracker;
class Section;

// Window timers on the main window.
constexpr UINT_PTR kineticTimer = 1;
constexpr UINT_PTR sliderReturnTimer = 2;
constexpr UINT_PTR startupFrameTimer = 3;
constexpr UINT_PTR idleTimer = 4;        // the page's time-out
constexpr UINT_PTR keySlideTimer = 5;    // a knob moved by the held Action key
constexpr UINT kineticPeriod = 25;       // ms
constexpr UINT startupFramePeriod = 200; // ms
// Asks the window procedure to repaint the queued dirty rectangles.
constexpr UINT repaintDirtyRectsMessage = WM_USER + 16;
// Blits wait while the blitter is busy: Windows CE's flag, which desktop DirectDraw calls
// DDBLT_WAIT.
#ifdef UNDER_CE
constexpr DWORD waitNotBusy = DDBLT_WAITNOTBUSY;
#else
constexpr DWORD waitNotBusy = DDBLT_WAIT;
#endif

class DirectDrawWarp {
public:
    DirectDrawWarp(HINSTANCE instance, LPCWSTR className);
    ~DirectDrawWarp();
    DirectDrawWarp(const DirectDrawWarp&) = delete;
    DirectDrawWarp& operator=(const DirectDrawWarp&) = delete;

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // hwnd is the window that received the message; unhandled messages go to its default
    // procedure (the handle is not yet in ToolkitState while the window is being created).
    LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // The paint cycle.
    void createBackground();
    void refresh(bool restoreBackground);
    int composeFrame(bool restoreBackground);
    int UpdateFrame();
    void flushDirtyRects(int scrollDelta);

    // After that many seconds without a touch or a key the shown page is cancelled; 0: never.
    void setIdleTimeout(DWORD seconds);

    // Queues a screen rectangle for repainting, merging it with the queued ones.
    void invalidate(const RECT* rect, bool restoreBackground);
    // A DirectDraw-style blit carried out with GDI: colour fill, per-pixel alpha blend of
    // 32-bit images, or a (stretching) copy.
    static HRESULT Blt(Surface* dst, const RECT* dstRect, Surface* src, const RECT* srcRect,
                       DWORD flags, const DDBLTFX* fx);

    IDirectDraw* lpDD = nullptr;
    Surface* frontSurface = nullptr;
    LPCWSTR className = nullptr;
    GestureTracker* tracker = nullptr;
    std::vector<Section*> sections;
    int currentSection = -1;
    int frameCount = 0;
    UINT idleTimeout = 0; // ms; 0: none
    std::vector<RECT> dirtyRects;
    std::vector<bool> restoreBackground;

private:
    bool createWindow(HINSTANCE instance);
    void goFullScreen();
    bool createPrimarySurface();
    void createWorkSurfaces();
    void forgetDeletedWidgets();
    void destroyWindow();
    Section* shownSection() const;
    void paintShownSection(Surface* target, int x, int y);
    void onPaint();
    void onScreenChanged();
    void onActivate(WPARAM wParam);
    void onTimer(WPARAM id);
    void onTouch(UINT msg, LPARAM lParam);
    void onKey(UINT msg, WPARAM key, LPARAM data);
    void restartIdleCount();
    void composeFadeStep();
    void composeFirstFullFrame();
    void repaintMoved(RECT rect, bool restore, int scrollDelta, int screenHeight);
};
