/*
 * Translates between colours and pixel values for formats that cannot be read from the format
 * alone: indexed ones through a colour table, 24-bit ones by fixed positions, the rest through
 * three channel masks. pixelOf() and colorOf() send buffers here when their format is not direct.
 * Encoding searches the table for the nearest colour or scales 8-bit channels into their masks,
 * and decoding reverses this. Except at 24 bits, the buffer must have a layout.
 */
#include "RasterFormats.h"

#include <bit>

namespace wince::gdi::raster {

namespace {

// A value `width` bits wide as another width, its bits repeated to widen it.
uint32_t rescale(uint32_t value, int width, int to) {
    if (width >= to) {
        return value >> (width - to);
    }
    uint64_t repeated = 0;
    int filled = 0;
    while (filled < to) {
        // Widening 5 bits to 8, 10110 is repeated to 1011010110 and the two lowest bits are
        // dropped, giving 10110101, so 22 becomes 181 and 31 becomes 255.
        repeated = repeated << width | value;
        filled += width;
    }
    return uint32_t(repeated >> (filled - to));
}

// A mask that is zero or has gaps contributes nothing to the pixel.
uint32_t encodeChannel(uint32_t value, DWORD mask) {
    int shift, width;
    return maskShape(mask, shift, width) ? rescale(value, 8, width) << shift : 0;
}

uint32_t decodeChannel(uint32_t pixel, DWORD mask) {
    int shift, width;
    return maskShape(mask, shift, width) ? rescale((pixel & mask) >> shift, width, 8) : 0;
}

int distance(COLORREF a, COLORREF b) {
    int r = int(GetRValue(a)) - int(GetRValue(b)), g = int(GetGValue(a)) - int(GetGValue(b)),
        blue = int(GetBValue(a)) - int(GetBValue(b));
    return r * r + g * g + blue * blue;
}

uint32_t nearestEntry(const ColorLayout& layout, COLORREF color) {
    uint32_t best = 0;
    int bestDistance = INT32_MAX;
    // An exact match ends the search, the first of equally near entries wins, and an empty table
    // gives 0.
    for (size_t i = 0; i < layout.colors.size() && bestDistance > 0; ++i) {
        int d = distance(layout.colors[i], color);
        if (d < bestDistance) {
            best = uint32_t(i);
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

// Accepts one unbroken run of bits: 0x07E0 gives shift 5 and width 6, while 0x0505 fails. On a
// zero mask shift and width are left unset.
bool maskShape(DWORD mask, int& shift, int& width) {
    if (mask == 0) {
        return false;
    }
    shift = std::countr_zero(mask);
    width = std::popcount(mask);
    return (mask >> shift) == (uint32_t(uint64_t(1) << width) - 1);
}

uint32_t encodeColor(const PixelBuffer& buffer, COLORREF color) {
    if (isIndexed(buffer.format)) {
        return nearestEntry(*buffer.layout, color);
    }
    uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (buffer.format == PixelFormat::Bgr24) {
        return r << 16 | g << 8 | b;
    }
    const DWORD* masks = buffer.layout->masks;
    return encodeChannel(r, masks[0]) | encodeChannel(g, masks[1]) | encodeChannel(b, masks[2]);
}

COLORREF decodeColor(const PixelBuffer& buffer, uint32_t pixel) {
    if (isIndexed(buffer.format)) {
        const auto& colors = buffer.layout->colors;
        // An index past the end of the table reads as black.
        return pixel < colors.size() ? colors[pixel] : RGB(0, 0, 0);
    }
    if (buffer.format == PixelFormat::Bgr24) {
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    const DWORD* masks = buffer.layout->masks;
    return RGB(decodeChannel(pixel, masks[0]), decodeChannel(pixel, masks[1]),
               decodeChannel(pixel, masks[2]));
}

} // namespace wince::gdi::raster
