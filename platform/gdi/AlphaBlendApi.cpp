// AlphaBlend: a source blended over the target, with per-pixel and constant alpha, scaled when
// the sizes differ.
#include "BlitGeometry.h"
#include "DeviceContext.h"
#include "Geometry.h"
#include "Raster.h"

#include "platform/kernel/Trace.h"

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

// Both sides of a blend in buffer coordinates.
struct BlendOperands {
    DrawTarget target;
    DrawTarget source;
    RECT targetRect{};
    RECT sourceRect{};
};

// Finds the DCs and checks the request, as Windows does: the source rectangle must lie inside
// the source, sizes cannot be negative, and a rectangle cannot be blended onto an overlapping
// part of its own surface. False, with the error set, when the blend cannot be done.
bool prepare(HDC target, HDC source, const RECT& targetRect, const RECT& sourceRect,
             const BLENDFUNCTION& blend, BlendOperands& operands) {
    // Without a source there is nothing to blend; the platform sets no error for it.
    if (!source) {
        return false;
    }
    DeviceContext* targetDC = findDC(target);
    DeviceContext* sourceDC = targetDC ? findDC(source) : nullptr;
    if (!sourceDC) {
        return false;
    }
    auto targetPixels = targetDC->target();
    auto sourcePixels = sourceDC->target();
    if (!targetPixels || !sourcePixels) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    operands = {*targetPixels, *sourcePixels, targetPixels->toBuffer(targetRect),
                sourcePixels->toBuffer(sourceRect)};
    bool negative = targetRect.right < targetRect.left || targetRect.bottom < targetRect.top ||
                    sourceRect.right < sourceRect.left || sourceRect.bottom < sourceRect.top;
    if (negative || !contains(operands.source.clip, operands.sourceRect) ||
        !validBlend(blend, operands.source.buffer.format) ||
        overlaps(operands.target, operands.targetRect, operands.source, operands.sourceRect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Blends onto the visible part of the target, scaling a source of another size.
void blendOnto(const BlendOperands& operands, const RECT& clip, raster::Blend how) {
    const RECT& targetRect = operands.targetRect;
    const RECT& sourceRect = operands.sourceRect;
    const PixelBuffer& from = operands.source.buffer;
    if (rectWidth(targetRect) == rectWidth(sourceRect) &&
        rectHeight(targetRect) == rectHeight(sourceRect)) {
        raster::alphaBlend(operands.target.buffer, clip, from,
                           {sourceRect.left + clip.left - targetRect.left,
                            sourceRect.top + clip.top - targetRect.top},
                           how);
        return;
    }
    raster::alphaBlendScaled(operands.target.buffer, targetRect, clip, from, sourceRect, how);
}

BOOL alphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    BlendOperands operands;
    if (!prepare(target, source, {x, y, x + width, y + height},
                 {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, blend,
                 operands)) {
        return FALSE;
    }
    RECT clip = intersection(operands.targetRect, operands.target.clip);
    if (isEmpty(clip) || isEmpty(operands.sourceRect)) {
        return TRUE;
    }
    blendOnto(operands, clip, {blend.SourceConstantAlpha, bool(blend.AlphaFormat & AC_SRC_ALPHA)});
    return TRUE;
}

} // namespace

extern "C" {

BOOL WINAPI AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                alphaBlend(target, x, y, width, height, source, sourceX, sourceY,
                                           sourceWidth, sourceHeight, blend),
                                target, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                                sourceHeight, blend);
}

} // extern "C"
