// A device context: a memory DC drawing on its selected bitmap, or a screen DC drawing on the
// device framebuffer through a window's area. It holds the selected objects and the colours.
#pragma once

#include "Objects.h"
#include "PixelBuffer.h"

#include <optional>

namespace wince::gdi {

class Bitmap;

// Where a DC draws: its pixels, the buffer position of its logical origin and the part of the
// buffer it may touch (in buffer coordinates).
struct DrawTarget {
    PixelBuffer buffer;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};

    RECT toBuffer(const RECT& logical) const {
        return {logical.left + origin.x, logical.top + origin.y, logical.right + origin.x,
                logical.bottom + origin.y};
    }
};

class DeviceContext final : public GdiObject {
public:
    enum class Kind { Memory, Screen };

    // A memory DC holding the stock 1x1 monochrome bitmap.
    static DeviceContext* createMemory();
    static DeviceContext* createScreen(HWND owner, const RECT& area);
    ~DeviceContext() override;

    Kind kind() const { return kind_; }
    HWND owner() const { return owner_; }

    // The pixels as they are now; the screen's framebuffer is looked up at each call because a
    // rotation replaces it. Nothing when no device is attached.
    std::optional<DrawTarget> target() const;
    PixelFormat format() const;

    // Selects an object of its type and returns the one it replaces.
    HGDIOBJ select(GdiObject& object);
    HGDIOBJ selected(DWORD type) const;
    Bitmap* bitmap() const;

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;

private:
    DeviceContext(Kind kind, HWND owner, const RECT& area);
    void hold(HGDIOBJ& slot, GdiObject& object);

    Kind kind_;
    HWND owner_;
    RECT area_;
    HGDIOBJ bitmap_ = nullptr;
    HGDIOBJ brush_ = nullptr;
    HGDIOBJ pen_ = nullptr;
    HGDIOBJ font_ = nullptr;
};

// The DC behind a handle; null with ERROR_INVALID_HANDLE otherwise.
DeviceContext* findDC(HDC hdc);

} // namespace wince::gdi
