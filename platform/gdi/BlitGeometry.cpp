/*
 * Cuts a blit down to the target pixels that lie inside the clip and, where there is a source,
 * have a source pixel to read. clipTransfer moves the target and the source corner in step;
 * clipScaled leaves both rectangles whole, since they fix the scale, and narrows a separate clip.
 * An empty result means there is nothing to draw.
 */
#include "BlitGeometry.h"

#include "Geometry.h"

#include <algorithm>

namespace wince::gdi {

namespace {

// b must be positive. C++ division drops the fraction toward zero, which is already upward for a
// negative a: -7 over 2 gives -3.
long long ceilDivide(long long a, long long b) {
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

// The first target index whose nearest source pixel lies at or after source position v (see
// raster::stretch: target pixel i samples ceil((2i + 1) * source / (2 * target)) - 1).
int firstSampling(int v, int sourceStart, int sourceLength, int targetLength) {
    // When 2 source pixels stretch to 4, source position 1 gives ceil((8 + 1 - 2) / 4) = 2: target
    // pixels 0 and 1 sample source 0, and pixel 2 is the first to sample 1.
    long long index =
        ceilDivide(2LL * targetLength * (v - sourceStart) + 1 - sourceLength, 2LL * sourceLength);
    return int(std::clamp<long long>(index, 0, targetLength));
}

} // namespace

Transfer clipTransfer(const DrawTarget& target, const RECT& logicalTarget, const DrawTarget* source,
                      POINT logicalSource) {
    RECT rect = target.toBuffer(logicalTarget);
    POINT from{0, 0};
    if (source) {
        from = {logicalSource.x + source->origin.x, logicalSource.y + source->origin.y};
        RECT wanted{from.x, from.y, from.x + rectWidth(rect), from.y + rectHeight(rect)};
        RECT present = intersection(wanted, source->clip);
        if (isEmpty(present)) {
            return {};
        }
        rect = {rect.left + present.left - wanted.left, rect.top + present.top - wanted.top,
                rect.right + present.right - wanted.right,
                rect.bottom + present.bottom - wanted.bottom};
        from = {present.left, present.top};
    }
    RECT clipped = intersection(rect, target.clip);
    if (isEmpty(clipped)) {
        return {};
    }
    return {clipped, {from.x + clipped.left - rect.left, from.y + clipped.top - rect.top}};
}

ScaledTransfer clipScaled(const DrawTarget& target, const RECT& logicalTarget,
                          const DrawTarget& source, const RECT& logicalSource) {
    ScaledTransfer transfer;
    transfer.target = target.toBuffer(logicalTarget);
    transfer.source = offset(logicalSource, source.origin.x, source.origin.y);
    RECT present = intersection(transfer.source, source.clip);
    if (isEmpty(present)) {
        return transfer;
    }
    const RECT& t = transfer.target;
    const RECT& s = transfer.source;
    int width = rectWidth(t), height = rectHeight(t);
    // present.right and present.bottom lie one past the last source pixel, so the same function
    // yields the exclusive ends.
    RECT fed{t.left + firstSampling(present.left, s.left, rectWidth(s), width),
             t.top + firstSampling(present.top, s.top, rectHeight(s), height),
             t.left + firstSampling(present.right, s.left, rectWidth(s), width),
             t.top + firstSampling(present.bottom, s.top, rectHeight(s), height)};
    transfer.clip = intersection(fed, target.clip);
    return transfer;
}

} // namespace wince::gdi
