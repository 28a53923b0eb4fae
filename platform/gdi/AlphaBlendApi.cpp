// AlphaBlend: a source blended over the target, with per-pixel and constant alpha, scaled when
// the sizes differ.
#include "BlitGeometry.h"
#include "DeviceContext.h"
#include "Geometry.h"
#include "Raster.h"

#include <windows.h>

using namespace wince::gdi;

namespace {

bool validBlend(const BLENDFUNCTION& blend, PixelFormat sourceFormat) {
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 ||
        (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) {
        return false;
    }
    // Per-pixel alpha needs a 32-bit source.
    return !(blend.AlphaFormat & AC_SRC_ALPHA) || sourceFormat == PixelFormat::Argb32;
}

bool overlaps(const DrawTarget& target, const RECT& targetRect, const DrawTarget& source,
              const RECT& sourceRect) {
    return target.buffer.bits == source.buffer.bits &&
           !isEmpty(intersection(targetRect, sourceRect));
}

} // namespace

extern "C" {

// As on Windows, the source rectangle must lie inside the source, sizes cannot be negative, and
// a rectangle cannot be blended onto an overlapping part of its own surface.
BOOL WINAPI AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    DeviceContext* targetDC = findDC(target);
    DeviceContext* sourceDC = targetDC ? findDC(source) : nullptr;
    if (!sourceDC) {
        return FALSE;
    }
    auto targetPixels = targetDC->target();
    auto sourcePixels = sourceDC->target();
    if (!targetPixels || !sourcePixels) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RECT sourceRect = offset({sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight},
                             sourcePixels->origin.x, sourcePixels->origin.y);
    RECT targetRect = targetPixels->toBuffer({x, y, x + width, y + height});
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0 ||
        !contains(sourcePixels->clip, sourceRect) ||
        !validBlend(blend, sourcePixels->buffer.format) ||
        overlaps(*targetPixels, targetRect, *sourcePixels, sourceRect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) {
        return TRUE;
    }
    RECT clip = intersection(targetRect, targetPixels->clip);
    if (isEmpty(clip)) {
        return TRUE;
    }
    raster::Blend how{blend.SourceConstantAlpha, bool(blend.AlphaFormat & AC_SRC_ALPHA)};
    const PixelBuffer& from = sourcePixels->buffer;
    if (width == sourceWidth && height == sourceHeight) {
        raster::alphaBlend(targetPixels->buffer, clip, from,
                           {sourceRect.left + clip.left - targetRect.left,
                            sourceRect.top + clip.top - targetRect.top},
                           how);
        return TRUE;
    }
    // Scaled: the source is first stretched to the part of the target that shows.
    raster::OwnedBuffer scaled(rectWidth(clip), rectHeight(clip), from.format);
    raster::stretch(scaled.view(), offset(targetRect, -clip.left, -clip.top),
                    scaled.view().bounds(), from, sourceRect, raster::MonoRule{});
    raster::alphaBlend(targetPixels->buffer, clip, scaled.view(), {0, 0}, how);
    return TRUE;
}

} // extern "C"
