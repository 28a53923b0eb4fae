#include "display/DirectDrawWarp.h"

#include "display/Drawing.h"
#include "display/GestureTracker.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"
#include "widgets/Section.h"

#include <aygshell.h>

namespace {

constexpr DWORD fullScreenState = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;
constexpr BYTE screenBitsPerPixel = 16;

} // namespace

DirectDrawWarp::DirectDrawWarp(HINSTANCE instance, LPCWSTR className) : className(className) {
    toolkit.lpDDraw = this;
    if (toolkit.tracker == nullptr) {
        toolkit.tracker = new GestureTracker();
    }
    tracker = toolkit.tracker;
    toolkit.instance = instance;
    toolkit.window = nullptr;
    if (!createWindow(instance)) {
        return;
    }
    goFullScreen();
    frontSurface = new Surface{};
    frontSurface->bitsPerPixel = screenBitsPerPixel;
    frontSurface->width = GetSystemMetrics(SM_CXSCREEN);
    frontSurface->height = GetSystemMetrics(SM_CYSCREEN) - toolkit.initialClientRect.top;
    if (!createPrimarySurface()) {
        return;
    }
    // Painting is still disabled and WM_ERASEBKGND erases nothing, so the screen keeps showing
    // what was there before.
    ShowWindow(toolkit.window, SW_SHOWNORMAL);
    UpdateWindow(toolkit.window);
    SetFocus(toolkit.window);
    currentSection = -1;
    createWorkSurfaces();
    SetTimer(toolkit.window, startupFrameTimer, startupFramePeriod, nullptr);
    frontSurface->ddSurface->ReleaseDC(frontSurface->hdc);
    frontSurface->hdc = nullptr;
    frameCount = 0;
}

// No input panel and no task bar: the client area is the whole screen.
void DirectDrawWarp::goFullScreen() {
    if (!SipShowIM(SIPF_OFF)) {
        showError(TEXT("Can't create an input text."), TEXT("SipShowIM(SIPF_ON)"), true);
    }
    SHFullScreen(toolkit.window, fullScreenState);
    GetClientRect(toolkit.window, &toolkit.clientRect);
    toolkit.initialClientRect = toolkit.updateRect = toolkit.clientRect;
}

// Without its window the program could show nothing at all; it ends with a box instead of
// running on without one.
bool DirectDrawWarp::createWindow(HINSTANCE instance) {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, nullptr);
    windowClass.hCursor = LoadCursorW(instance, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    toolkit.window = CreateWindowExW(WS_EX_TOPMOST, className, className, WS_POPUP, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     nullptr, nullptr, instance, this);
    if (toolkit.window == nullptr) {
        showError(TEXT("Can't create the main window."), TEXT("CreateWindowExW"), true);
        return false;
    }
    return true;
}

// Later frames would find no screen to draw on: a failed primary surface ends the program with
// a box.
bool DirectDrawWarp::createPrimarySurface() {
    if (DirectDrawCreate(nullptr, &lpDD, nullptr) != DD_OK) {
        showError(TEXT("DirectDrawCreate failed."), TEXT("DirectDrawCreate"), true);
        return false;
    }
    toolkit.directDrawWarp = this;
    if (lpDD->SetCooperativeLevel(toolkit.window, DDSCL_NORMAL) != DD_OK) {
        showError(TEXT("SetCooperativeLevel failed."), TEXT("SetCooperativeLevel"), true);
        return false;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT hr = lpDD->CreateSurface(&desc, &frontSurface->ddSurface, nullptr);
    if (hr != DD_OK) {
        checkResult(hr, TEXT("CreateSurface(Primary SglBuff)"));
        showError(TEXT("Can't create the primary surface."), TEXT("CreateSurface(Primary SglBuff)"),
                  true);
        return false;
    }
    toolkit.primarySurface = frontSurface;
    frontSurface->ddSurface->GetDC(&frontSurface->hdc);
    return true;
}

// Two screen-sized surfaces, both holding the snapshot of the screen as the program found it.
void DirectDrawWarp::createWorkSurfaces() {
    DDSURFACEDESC desc = surfaceDescription(toolkit.clientRect.right, toolkit.clientRect.bottom);
    toolkit.screenCopy = new Surface{};
    checkResult(createSurf(&desc, toolkit.screenCopy), TEXT("DirectDrawWarp ctor CreateSurface1"));
    toolkit.backBuffer = new Surface{};
    checkResult(createSurf(&desc, toolkit.backBuffer), TEXT("DirectDrawWarp ctor CreateSurface2"));
    checkResult(Blt(toolkit.screenCopy, nullptr, frontSurface, nullptr, waitNotBusy, nullptr),
                TEXT("DirectDrawWarp ctor Blt1"));
    checkResult(Blt(toolkit.backBuffer, nullptr, frontSurface, nullptr, waitNotBusy, nullptr),
                TEXT("DirectDrawWarp ctor Blt2"));
}

DirectDrawWarp::~DirectDrawWarp() {
    deleteSurf(&frontSurface);
    toolkit.primarySurface = nullptr;
    if (lpDD != nullptr) {
        lpDD->Release();
        lpDD = nullptr;
    }
    for (Section*& section : sections) {
        delete section;
        section = nullptr;
    }
    sections.clear();
    dirtyRects.clear();
    restoreBackground.clear();
    forgetDeletedWidgets();
    destroyWindow();
}

// The tracker and the return animation outlive the pages; they must not point into them.
void DirectDrawWarp::forgetDeletedWidgets() {
    if (tracker != nullptr) {
        tracker->stopKinetic();
        tracker->target = nullptr;
    }
    toolkit.returningSlider = nullptr;
}

// The window goes with the display. It is detached from this object first, so that the messages
// of its destruction reach only the default procedure (and post no quit message).
void DirectDrawWarp::destroyWindow() {
    if (toolkit.window == nullptr) {
        return;
    }
    SetWindowLongPtrW(toolkit.window, GWLP_USERDATA, 0);
    DestroyWindow(toolkit.window);
    toolkit.window = nullptr;
}

LRESULT CALLBACK DirectDrawWarp::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* display = static_cast<DirectDrawWarp*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(display));
        return display->handleMessage(hwnd, msg, wParam, lParam);
    }
    auto* display = reinterpret_cast<DirectDrawWarp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (display == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return display->handleMessage(hwnd, msg, wParam, lParam);
}
