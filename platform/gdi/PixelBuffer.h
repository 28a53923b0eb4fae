// A view of pixel memory in one of the formats the device has. The raster module works on these;
// bitmaps and the screen hand them out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace wince::gdi {

enum class PixelFormat {
    Mono,   // 1 bit, most significant bit first; 0 is black and 1 is white
    Rgb555, // 16 bits: red in bits 10-14, green 5-9, blue 0-4
    Rgb565, // 16 bits: red in bits 11-15, green 5-10, blue 0-4
    Argb32, // 32 bits: alpha, red, green, blue from the high byte down; premultiplied
};

int bitsPerPixel(PixelFormat format);

struct PixelBuffer {
    uint8_t* bits = nullptr; // the top row
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0; // bytes from a row to the one below it; negative for bottom-up memory
    PixelFormat format = PixelFormat::Rgb565;

    uint8_t* row(int y) const { return bits + stride * y; }
    RECT bounds() const { return {0, 0, width, height}; }
};

// Rows of 4-byte units, as DIB sections and our own bitmaps lay them out.
inline ptrdiff_t paddedStride(int width, int bits) {
    return ((ptrdiff_t(width) * bits + 31) / 32) * 4;
}

} // namespace wince::gdi
