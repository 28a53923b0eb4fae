/*
 * Draws between Surface records with GDI, and makes and frees those records. An off-screen surface
 * is a memory DC with a bitmap selected into it; the primary surface borrows the window's DC
 * through beginPaint and gives it back in endPaint. The blits take that DC on demand but do not
 * return it, so whoever draws on the screen must end with endPaint. Missing arguments yield
 * E_INVALIDARG, while a failing GDI call is reported through showLastError and the result is still
 * S_OK.
 */
#include "display/Drawing.h"

#include "display/DirectDrawWarp.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"

namespace {

// The keep-the-destination foreground with a SRCCOPY background.
constexpr DWORD keepWhereMaskIsSet = 0xCCAA0029;
constexpr BYTE opaque = 255;

RECT wholeSurface(const Surface* surface) {
    return {0, 0, surface->width, surface->height};
}

// The right and bottom edges are exclusive, as usual for a RECT: from 100 to 160 is a width of 60.
int widthOf(const RECT& rect) {
    return rect.right - rect.left;
}
int heightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Drawing on or from the screen takes its DC, which the frame's endPaint gives back.
void takeScreenDCFor(const Surface* surface) {
    if (surface != nullptr && surface == toolkit.primarySurface && surface->hdc == nullptr) {
        beginPaint();
    }
}

HRESULT colourFill(Surface* dst, const RECT& rect, const DDBLTFX* fx) {
    if (fx == nullptr) {
        return E_INVALIDARG;
    }
    // The fill colour goes to GDI as a COLORREF, not as a pixel value in the surface's own format.
    HBRUSH brush = CreateSolidBrush(fx->dwFillColor);
    int filled = FillRect(dst->hdc, &rect, brush);
    DeleteObject(brush);
    if (filled == 0) {
        showLastError(TEXT("FillRect"));
    }
    return S_OK;
}

// The source colours must be premultiplied. With a constant alpha of 255 only the pixel's own
// alpha counts: a channel of 100 at alpha 128 over 200 gives 100 + 200 * 127 / 255, about 200.
// False lets Blt fall back to a copy.
bool alphaBlend(Surface* dst, const RECT& target, const Surface* src, const RECT& source) {
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, opaque, AC_SRC_ALPHA};
    return AlphaBlend(dst->hdc, target.left, target.top, widthOf(target), heightOf(target),
                      src->hdc, source.left, source.top, widthOf(source), heightOf(source),
                      blend) != FALSE;
}

} // namespace

// Tries a colour fill, then an alpha blend, then a copy. Of the flags only DDBLT_COLORFILL is
// looked at, and a null rectangle means the whole surface.
HRESULT DirectDrawWarp::Blt(Surface* dst, const RECT* dstRect, Surface* src, const RECT* srcRect,
                            DWORD flags, const DDBLTFX* fx) {
    if (dst == nullptr) {
        return E_INVALIDARG;
    }
    takeScreenDCFor(dst);
    takeScreenDCFor(src);
    RECT target = dstRect != nullptr ? *dstRect : wholeSurface(dst);
    if ((flags & DDBLT_COLORFILL) != 0) {
        return colourFill(dst, target, fx);
    }
    if (src == nullptr) {
        return E_INVALIDARG;
    }
    RECT source = srcRect != nullptr ? *srcRect : wholeSurface(src);
    // Passing any `fx` turns blending off, so a 32-bit image is then copied with its alpha
    // ignored.
    bool perPixelAlpha = fx == nullptr && src->hbitmap != nullptr && src->bitsPerPixel >= 32;
    if (perPixelAlpha && alphaBlend(dst, target, src, source)) {
        return S_OK;
    }
    // A widget that composes in the back buffer copies its area onto the target, which in a
    // drag frame is the back buffer itself: a copy that changes nothing.
    if (src == dst && EqualRect(&source, &target)) {
        return S_OK;
    }
    // Scales when the two rectangles differ in size and copies pixel for pixel when they are
    // equal.
    if (!StretchBlt(dst->hdc, target.left, target.top, widthOf(target), heightOf(target), src->hdc,
                    source.left, source.top, widthOf(source), heightOf(source), SRCCOPY)) {
        showLastError(TEXT("BltFast BitBlt"));
    }
    return S_OK;
}

// Copies the source where the mask bit is 0 and keeps the destination where it is 1. The mask is
// read at the source's position, so both must share one layout. Nothing is stretched: the target
// sets the size, and only the top left corner of `srcRect` is used.
HRESULT maskBlt(Surface* dst, const RECT* dstRect, Surface* src, const Surface* mask,
                const RECT* srcRect) {
    if (mask == nullptr || mask->hbitmap == nullptr || dst == nullptr || src == nullptr) {
        return E_INVALIDARG;
    }
    takeScreenDCFor(dst);
    takeScreenDCFor(src);
    RECT target = dstRect != nullptr ? *dstRect : wholeSurface(dst);
    RECT source = srcRect != nullptr ? *srcRect : wholeSurface(src);
    if (!MaskBlt(dst->hdc, target.left, target.top, widthOf(target), heightOf(target), src->hdc,
                 source.left, source.top, mask->hbitmap, source.left, source.top,
                 keepWhereMaskIsSet)) {
        showLastError(TEXT("MaskBlt"));
    }
    return S_OK;
}

// Fills `out` with a bitmap in the screen's format. The primary surface must exist already, and of
// `desc` only the width and height are read.
HRESULT createSurf(const DDSURFACEDESC* desc, Surface* out) {
    Surface* primary = toolkit.primarySurface;
    if (out == nullptr || desc == nullptr || primary == nullptr) {
        return E_INVALIDARG;
    }
    // A screen DC that the caller already holds is left alone; only one taken here is given back.
    bool tookScreenDC = primary->hdc == nullptr;
    if (tookScreenDC) {
        beginPaint();
    }
    // Null marks the record as a GDI one, which decides how deleteSurf frees it.
    out->ddSurface = nullptr;
    out->hdc = CreateCompatibleDC(primary->hdc);
    if (out->hdc == nullptr) {
        showLastError(TEXT("createSurf CreateCompatibleDC"));
    }
    out->width = static_cast<int>(desc->dwWidth);
    out->height = static_cast<int>(desc->dwHeight);
    // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would give
    // a monochrome result.
    out->hbitmap = CreateCompatibleBitmap(primary->hdc, out->width, out->height);
    if (out->hbitmap == nullptr) {
        showLastError(TEXT("CreateCompatibleBitmap"));
    }
    SelectObject(out->hdc, out->hbitmap);
    if (tookScreenDC) {
        endPaint();
    }
    // The record takes its size and depth from the bitmap itself; without one, all three become 0.
    BITMAP bitmap = {};
    GetObjectW(out->hbitmap, sizeof(bitmap), &bitmap);
    out->width = bitmap.bmWidth;
    out->height = bitmap.bmHeight;
    out->bitsPerPixel = static_cast<BYTE>(bitmap.bmBitsPixel);
    return S_OK;
}

void deleteSurf(Surface** surface) {
    if (surface == nullptr || *surface == nullptr) {
        return;
    }
    Surface* record = *surface;
    if (record->ddSurface != nullptr) {
        if (record->hdc != nullptr) {
            record->ddSurface->ReleaseDC(record->hdc);
        }
        record->ddSurface->Release();
    } else {
        // A record may hold a DC without a bitmap (a mask not yet made) or neither.
        if (record->hdc != nullptr && !DeleteDC(record->hdc)) {
            showLastError(TEXT("DeleteObject"));
        }
        if (record->hbitmap != nullptr && !DeleteObject(record->hbitmap)) {
            showLastError(TEXT("DeleteObject"));
        }
    }
    // The caller's pointer is cleared as well, so deleting the same surface twice does nothing.
    delete record;
    *surface = nullptr;
}

// Calls are not counted: a second beginPaint keeps the DC already held, and the first endPaint
// releases it.
void beginPaint() {
    Surface* primary = toolkit.primarySurface;
    if (primary == nullptr || primary->hdc != nullptr) {
        return;
    }
    primary->hdc = GetDC(toolkit.window);
    if (primary->hdc == nullptr) {
        showLastError(TEXT("beginPaint"));
    }
}

void endPaint() {
    Surface* primary = toolkit.primarySurface;
    if (primary == nullptr || primary->hdc == nullptr) {
        return;
    }
    // The handle is cleared whether or not the release worked, so the next beginPaint fetches a
    // new one.
    if (ReleaseDC(toolkit.window, primary->hdc) == 0) {
        primary->hdc = nullptr;
        showLastError(TEXT("endPaint"));
    }
    primary->hdc = nullptr;
}

DDSURFACEDESC surfaceDescription(int width, int height) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    return desc;
}
