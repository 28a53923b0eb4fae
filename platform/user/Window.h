// A window as the window manager keeps it, and the table of all windows of the process.
#pragma once

#include "Region.h"
#include "WindowClass.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wince::user {

// Windows have no non-client area here: no caption or border is drawn, so the client area is
// the whole window.
struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};           // in the parent's client coordinates; screen pixels for top-level ones
    HWND parent = nullptr; // child windows only
    HWND owner = nullptr;  // owned top-level windows only
    std::vector<HWND> children; // front first
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    std::vector<uint8_t> extraBytes;
    Region updateRegion; // client coordinates
    bool erasePending = false;
    bool destroying = false;

    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    RECT clientRect() const { return {0, 0, width(), height()}; }
    bool isChild() const { return parent != nullptr; }
    bool visibleFlag() const { return (style & WS_VISIBLE) != 0; }
    bool topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
};

class WindowTable {
public:
    Window& create();
    Window* find(HWND hwnd) const;
    void remove(HWND hwnd);

    // Top-level windows, front first; WS_EX_TOPMOST ones always lie above the others.
    const std::vector<HWND>& zOrder() const { return zOrder_; }
    void addTopLevel(HWND hwnd);
    void bringToFront(HWND hwnd);
    void sendToBack(HWND hwnd);
    void placeBehind(HWND hwnd, HWND above);
    // Call after a window's WS_EX_TOPMOST changed.
    void restoreTopmostBand();

    // Every window, oldest first.
    std::vector<HWND> all() const;

    HWND active() const { return active_; }
    void setActive(HWND hwnd) { active_ = hwnd; }
    HWND focus() const { return focus_; }
    void setFocus(HWND hwnd) { focus_ = hwnd; }

private:
    void moveInZOrder(HWND hwnd, size_t position);

    std::map<uintptr_t, std::unique_ptr<Window>> windows_;
    std::vector<HWND> zOrder_;
    HWND active_ = nullptr;
    HWND focus_ = nullptr;
    uintptr_t nextHandle_ = firstHandle;
    // Handles step by four so that their lowest bit stays free for the hwnd | 1 idiom of
    // SetForegroundWindow; they are never reused, so a stale handle stays invalid.
    static constexpr uintptr_t firstHandle = 0x00100000;
    static constexpr uintptr_t handleStep = 4;
};

WindowTable& windows();

} // namespace wince::user
