/*
 * Makes a one-bit mask the size of a surface, with 1 where the source has the key colour and 0
 * elsewhere. The caller owns the returned Surface, and the source's DC is left with the key as its
 * background colour.
 */
#include "display/Drawing.h"
#include "shell/Errors.h"
#include "widgets/Element.h"

namespace {
constexpr UINT monochromePlanes = 1;
constexpr UINT monochromeBits = 1;
} // namespace

Surface* CreateBitmapMask(Surface* source, COLORREF keyColour) {
    Surface* mask = new Surface{};
    mask->hbitmap =
        CreateBitmap(source->width, source->height, monochromePlanes, monochromeBits, nullptr);
    mask->hdc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a bitmap of one pixel, so the mask must be selected before the copy.
    SelectObject(mask->hdc, mask->hbitmap);
    mask->width = source->width;
    mask->height = source->height;
    mask->bitsPerPixel = monochromeBits;
    // A colour-to-monochrome copy maps the source DC's background colour to 1, all else to 0.
    SetBkColor(source->hdc, keyColour);
    // A failed copy is reported, but the mask is still returned.
    if (!BitBlt(mask->hdc, 0, 0, source->width, source->height, source->hdc, 0, 0, SRCCOPY)) {
        showLastError(TEXT("CreateBitmapMask BitBlt"));
    }
    return mask;
}
