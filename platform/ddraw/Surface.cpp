/*
 * Implements surfaces that are either the screen itself or a DIB section shown above it, both
 * described to callers as 5-6-5. Each surface lists itself in the shared DisplayState until it is
 * destroyed. Blt, GetDC and UpdateOverlay refuse a surface whose device or screen generation no
 * longer matches; Restore catches up with a new generation but not with a new device. Pixels
 * change through a colour fill or a GDI device context, while UpdateOverlay only records
 * rectangles and visibility in the structure the screen was given.
 */
#include "Surface.h"

#include "platform/gdi/ScreenDC.h"

#include <windows.h>

#include <algorithm>

namespace wince::ddraw {

namespace {

// Blt accepts these without acting on them: the fill is finished before Blt returns, so there is
// nothing to wait for.
constexpr DWORD bltWaitFlags = DDBLT_WAITNOTBUSY | DDBLT_WAITVSYNC;
constexpr DWORD overlayFlags = DDOVER_SHOW | DDOVER_HIDE;
constexpr int bytesPerPixel = 2;
constexpr DWORD red565 = 0xF800, green565 = 0x07E0, blue565 = 0x001F;

// The right and bottom edges are exclusive, so 0 to 480 fits a width of 480. Empty and inverted
// rectangles fail, and so does one partly outside, which callers answer with an error instead of
// clipping it.
bool isInside(const RECT& rect, int width, int height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= width && rect.bottom <= height;
}

// A top-down 5-6-5 DIB section header.
struct BitfieldsInfo {
    BITMAPINFOHEADER header;
    // BI_BITFIELDS needs the three masks directly after the header, where BITMAPINFO has its
    // colour table; the cast in createOverlayPixels relies on this layout.
    DWORD masks[3];
};

} // namespace

void describePixelFormat(DDPIXELFORMAT& format) {
    format = DDPIXELFORMAT{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = red565;
    format.dwGBitMask = green565;
    format.dwBBitMask = blue565;
}

// A device must be attached already, as its screen is read here. The primary takes the screen's
// size at once, while an overlay stays 0 by 0 until createOverlayPixels succeeds. The list entry
// is a plain pointer, which the destructor takes out again.
Surface::Surface(std::shared_ptr<DisplayState> state, bool primary)
    : state_(std::move(state)), primary_(primary), device_(device::Device::current()),
      screenGeneration_(device_->screen().sizeGeneration()) {
    state_->surfaces.push_back(this);
    if (primary_) {
        state_->primary = this;
        width_ = device_->screen().width();
        height_ = device_->screen().height();
    }
}

Surface::~Surface() {
    // The DC has to go first, because GDI does not delete a bitmap that is still selected into
    // one.
    freeDC();
    if (bitmap_) {
        if (device_ == device::Device::current()) {
            // The screen was handed the address of overlay_, so it must let go of it before the
            // pixels and this object disappear.
            device_->screen().removeOverlay(&overlay_);
        }
        DeleteObject(bitmap_);
    }
    auto& surfaces = state_->surfaces;
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), this), surfaces.end());
    if (state_->primary == this) {
        state_->primary = nullptr;
    }
}

HRESULT Surface::createOverlayPixels(UINT width, UINT height) {
    BitfieldsInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = LONG(width);
    // The negative height puts the top row first in memory, as the row arithmetic in fill expects.
    info.header.biHeight = -LONG(height);
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = red565;
    info.masks[1] = green565;
    info.masks[2] = blue565;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                               &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        return DDERR_OUTOFMEMORY;
    }
    width_ = int(width);
    height_ = int(height);
    bits_ = static_cast<uint16_t*>(bits);
    // The stride counts pixels, not bytes: a width of 3 takes 6 bytes, padded to 8, which makes a
    // stride of 4.
    bitsStride_ = ((width_ * bytesPerPixel + 3) & ~3) / bytesPerPixel; // rows padded to 4 bytes
    overlay_.pixels = bits_;
    overlay_.width = width_;
    overlay_.height = height_;
    overlay_.stride = bitsStride_;
    device_->screen().addOverlay(&overlay_);
    return DD_OK;
}

bool Surface::isLost() const {
    // The device is compared first, so that a pointer which is no longer current is not followed
    // to its screen.
    return device_ != device::Device::current() ||
           device_->screen().sizeGeneration() != screenGeneration_;
}

// A lost surface comes back at the screen's new size (the primary) or with the pixels it had
// (an overlay, which stays where it was placed).
void Surface::restore() {
    if (device_ != device::Device::current()) {
        return;
    }
    screenGeneration_ = device_->screen().sizeGeneration();
    if (primary_) {
        width_ = device_->screen().width();
        height_ = device_->screen().height();
    }
}

HRESULT Surface::Restore() {
    if (device_ != device::Device::current()) {
        return DDERR_GENERIC; // the device it was made on is gone
    }
    restore();
    return DD_OK;
}

uint16_t* Surface::pixels() {
    return primary_ ? device_->screen().pixels() : bits_;
}

int Surface::stride() const {
    return primary_ ? device_->screen().stride() : bitsStride_;
}

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT, DWORD flags,
                     LPDDBLTFX fx) {
    if (isLost()) {
        return DDERR_SURFACELOST;
    }
    if (!(flags & DDBLT_COLORFILL)) {
        // Copies between surfaces are not offered: every other drawing goes through GDI.
        return source ? DDERR_UNSUPPORTED : DDERR_INVALIDPARAMS;
    }
    if (source || (flags & ~(DDBLT_COLORFILL | bltWaitFlags))) {
        return DDERR_INVALIDPARAMS;
    }
    return fill(destRect, fx);
}

HRESULT Surface::fill(const RECT* destRect, const DDBLTFX* fx) {
    if (!fx || fx->dwSize != sizeof(DDBLTFX)) {
        return DDERR_INVALIDPARAMS;
    }
    RECT area = destRect ? *destRect : whole();
    if (!isInside(area, width_, height_)) {
        return DDERR_INVALIDRECT;
    }
    auto color = uint16_t(fx->dwFillColor); // a 5-6-5 value, as the surface stores it
    uint16_t* base = pixels();
    for (LONG y = area.top; y < area.bottom; ++y) {
        // Rows are stride() apart, which can exceed the width: with a stride of 240, row 2 from
        // left 5 starts at pixel 485.
        std::fill_n(base + size_t(y) * stride() + area.left, area.right - area.left, color);
    }
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* hdc) {
    if (!hdc) {
        return DDERR_INVALIDPARAMS;
    }
    *hdc = nullptr;
    if (isLost()) {
        return DDERR_SURFACELOST;
    }
    // A surface has one DC at a time; a second request fails until ReleaseDC has freed the first.
    if (hdc_) {
        return DDERR_DCALREADYCREATED;
    }
    if (primary_) {
        hdc_ = gdi::createScreenDC(nullptr, whole());
    } else if ((hdc_ = CreateCompatibleDC(nullptr))) {
        // The bitmap that the new DC came with is kept, since freeDC must put it back before
        // deleting the DC.
        bitmapSelectedBefore_ = SelectObject(hdc_, bitmap_);
    }
    if (!hdc_) {
        return DDERR_CANTCREATEDC;
    }
    *hdc = hdc_;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC hdc) {
    if (!hdc_) {
        return DDERR_NODC;
    }
    if (hdc != hdc_) {
        return DDERR_INVALIDPARAMS; // not the DC this surface handed out
    }
    freeDC();
    return DD_OK;
}

// Shared by ReleaseDC and the destructor. Clearing hdc_ makes a second call harmless and lets
// GetDC succeed again.
void Surface::freeDC() {
    if (!hdc_) {
        return;
    }
    if (primary_) {
        gdi::releaseScreenDC(hdc_);
    } else {
        SelectObject(hdc_, bitmapSelectedBefore_);
        DeleteDC(hdc_);
    }
    hdc_ = nullptr;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    *desc = DDSURFACEDESC{};
    desc->dwSize = sizeof(DDSURFACEDESC);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = DWORD(width_);
    desc->dwHeight = DWORD(height_);
    // Callers get the pitch in bytes: a stride of 4 pixels becomes 8, and with 10 rows the surface
    // size is 80.
    desc->lPitch = LONG(stride() * bytesPerPixel);
    desc->lXPitch = bytesPerPixel;
    describePixelFormat(desc->ddpfPixelFormat);
    desc->ddsCaps.dwCaps = primary_ ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OVERLAY;
    desc->dwSurfaceSize = DWORD(desc->lPitch) * desc->dwHeight;
    return DD_OK;
}

HRESULT Surface::UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE destSurface, LPRECT destRect,
                               DWORD flags, LPDDOVERLAYFX) {
    if (primary_) {
        return DDERR_NOTAOVERLAYSURFACE;
    }
    if (isLost()) {
        return DDERR_SURFACELOST;
    }
    if (flags & ~overlayFlags) {
        return DDERR_UNSUPPORTED; // no colour keys, alpha or effects on this device
    }
    if ((flags & overlayFlags) == overlayFlags) {
        return DDERR_INVALIDPARAMS;
    }
    // Hiding returns before the destination is looked at, so it needs neither a primary surface
    // nor rectangles, and the recorded place is kept for the next show.
    if (flags & DDOVER_HIDE) {
        overlay_.shown = false;
        return DD_OK;
    }
    // The cast yields null both for a null pointer and for another class's surface, so one test
    // covers both.
    auto* primary = dynamic_cast<Surface*>(destSurface);
    if (!primary || !primary->primary_) {
        return DDERR_INVALIDPARAMS;
    }
    if (primary->isLost()) {
        return DDERR_SURFACELOST;
    }
    if (HRESULT hr = placeOverlay(sourceRect, *primary, destRect); FAILED(hr)) {
        return hr;
    }
    // With neither flag set the overlay is moved but stays shown or hidden as it was.
    if (flags & DDOVER_SHOW) {
        overlay_.shown = true;
    }
    return DD_OK;
}

// A null source is the whole overlay. A null destination keeps the place the overlay had, or
// before it was ever placed covers the whole screen.
HRESULT Surface::placeOverlay(const RECT* sourceRect, Surface& primary, const RECT* destRect) {
    RECT source = sourceRect ? *sourceRect : whole();
    if (!isInside(source, width_, height_)) {
        return DDERR_INVALIDRECT;
    }
    RECT dest = destRect  ? *destRect
                : placed_ ? RECT{overlay_.destLeft, overlay_.destTop, overlay_.destRight,
                                 overlay_.destBottom}
                          : primary.whole();
    // A kept destination is checked again because the screen may have turned: one with its bottom
    // at 600 fitted 480 by 640 but is refused on 640 by 480.
    if (!isInside(dest, primary.width_, primary.height_)) {
        return DDERR_INVALIDRECT;
    }
    // Nothing is written until both rectangles have passed, so a refused call leaves the former
    // place intact.
    overlay_.sourceLeft = source.left;
    overlay_.sourceTop = source.top;
    overlay_.sourceRight = source.right;
    overlay_.sourceBottom = source.bottom;
    overlay_.destLeft = dest.left;
    overlay_.destTop = dest.top;
    overlay_.destRight = dest.right;
    overlay_.destBottom = dest.bottom;
    placed_ = true;
    return DD_OK;
}

HRESULT createPrimarySurface(const std::shared_ptr<DisplayState>& state, Surface** surface) {
    *surface = new Surface(state, true);
    return DD_OK;
}

HRESULT createOverlaySurface(const std::shared_ptr<DisplayState>& state, UINT width, UINT height,
                             Surface** surface) {
    auto* overlay = new Surface(state, false);
    HRESULT hr = overlay->createOverlayPixels(width, height);
    // The caller's pointer is set only on success; a half-made overlay is given up through its
    // reference count.
    if (FAILED(hr)) {
        overlay->Release();
        return hr;
    }
    *surface = overlay;
    return DD_OK;
}

} // namespace wince::ddraw
