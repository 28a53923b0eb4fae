// Raster operation codes: the pixels of pattern, source and target combined bit by bit.
#include "Geometry.h"
#include "Raster.h"
#include "RasterPixels.h"

#include <algorithm>

namespace wince::gdi::raster {

namespace {

constexpr uint8_t ropSource = 0xCC;
constexpr uint8_t ropTarget = 0xAA;

// Bit i of a raster operation code is the result for pattern bit i>>2, source bit (i>>1)&1 and
// target bit i&1; the operation works on every bit of the pixel values at once.
uint32_t evaluate(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t target) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (rop & (1 << i)) {
            result |= (i & 4 ? pattern : ~pattern) & (i & 2 ? source : ~source) &
                      (i & 1 ? target : ~target);
        }
    }
    return result;
}

// Every bit of the values takes part, the alpha byte of 32-bit pixels included, as on the
// platform: DSTINVERT of 0x89ABCDEF is 0x76543210.
uint32_t combine(uint8_t rop, PixelFormat format, uint32_t pattern, uint32_t source,
                 uint32_t target) {
    return evaluate(rop, pattern, source, target) & valueBits(format);
}

// A row taken a mask byte (eight pixels) at a time: masks of text and shapes are mostly whole
// bytes of one value, and within the others each pixel is a select, not a branch, as along the
// edges of glyphs the bits change too often to be guessed.
template <typename Pixel>
void copyRowWhereMaskIs(bool copyBit, Pixel* to, const Pixel* from, int width, const uint8_t* bits,
                        int firstBit) {
    auto copyOne = [&](int i) { to[i] = monoBit(bits, firstBit + i) == copyBit ? from[i] : to[i]; };
    int i = 0;
    for (; i < width && (firstBit + i) % 8 != 0; ++i) {
        copyOne(i);
    }
    for (; i + 8 <= width; i += 8) {
        uint8_t byte = bits[(firstBit + i) / 8];
        uint8_t copied = copyBit ? byte : uint8_t(~byte); // a bit for each pixel to copy
        if (copied == 0xFF) {
            std::copy_n(from + i, 8, to + i);
        } else if (copied != 0) {
            for (int k = 0; k < 8; ++k) {
                to[i + k] = (copied >> (7 - k)) & 1 ? from[i + k] : to[i + k];
            }
        }
    }
    for (; i < width; ++i) {
        copyOne(i);
    }
}

// Where one operation copies the source and the other keeps the target, each pixel is taken
// whole from one of them, which a plain loop does far faster than the general combination.
template <typename Pixel>
void copyWhereMaskIs(bool copyBit, const PixelBuffer& target, const RECT& rect,
                     const PixelBuffer& source, POINT sourceOrigin, const PixelBuffer& mask,
                     POINT maskOrigin) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto* to = reinterpret_cast<Pixel*>(target.row(y)) + rect.left;
        const auto* from =
            reinterpret_cast<const Pixel*>(source.row(sourceOrigin.y + y - rect.top)) +
            sourceOrigin.x;
        copyRowWhereMaskIs(copyBit, to, from, rectWidth(rect),
                           mask.row(maskOrigin.y + y - rect.top), maskOrigin.x);
    }
}

bool copiesOrKeeps(uint8_t foreground, uint8_t background) {
    return (foreground == ropSource && background == ropTarget) ||
           (foreground == ropTarget && background == ropSource);
}

} // namespace

void rop3(const PixelBuffer& target, const RECT& rect, const PixelBuffer* source,
          POINT sourceOrigin, uint32_t pattern, uint8_t rop) {
    if (!ropUsesSource(rop) && !ropUsesTarget(rop)) {
        fill(target, rect, combine(rop, target.format, pattern, 0, 0));
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* row = target.row(y);
        const uint8_t* from = source ? source->row(sourceOrigin.y + y - rect.top) : nullptr;
        for (int x = rect.left; x < rect.right; ++x) {
            uint32_t s = from ? load(from, sourceOrigin.x + x - rect.left, target.format) : 0;
            uint32_t d = load(row, x, target.format);
            store(row, x, target.format, combine(rop, target.format, pattern, s, d));
        }
    }
}

void rop4(const PixelBuffer& target, const RECT& rect, const PixelBuffer* source,
          POINT sourceOrigin, const PixelBuffer& mask, POINT maskOrigin, uint32_t pattern,
          uint8_t foreground, uint8_t background) {
    int bits = bitsPerPixel(target.format);
    if (source && copiesOrKeeps(foreground, background) && (bits == 16 || bits == 32)) {
        bool copyBit = foreground == ropSource;
        if (bits == 32) {
            copyWhereMaskIs<uint32_t>(copyBit, target, rect, *source, sourceOrigin, mask,
                                      maskOrigin);
        } else {
            copyWhereMaskIs<uint16_t>(copyBit, target, rect, *source, sourceOrigin, mask,
                                      maskOrigin);
        }
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* row = target.row(y);
        const uint8_t* from = source ? source->row(sourceOrigin.y + y - rect.top) : nullptr;
        const uint8_t* bits = mask.row(maskOrigin.y + y - rect.top);
        for (int x = rect.left; x < rect.right; ++x) {
            uint8_t rop = monoBit(bits, maskOrigin.x + x - rect.left) ? foreground : background;
            uint32_t s = from ? load(from, sourceOrigin.x + x - rect.left, target.format) : 0;
            uint32_t d = load(row, x, target.format);
            store(row, x, target.format, combine(rop, target.format, pattern, s, d));
        }
    }
}

} // namespace wince::gdi::raster
