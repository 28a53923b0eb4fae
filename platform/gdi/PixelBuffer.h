// A view of pixel memory in one of the formats bitmaps have. The raster module works on these;
// bitmaps and the screen hand them out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wince::gdi {

enum class PixelFormat {
    // The formats the raster engine works in directly.
    Mono,   // 1 bit, most significant bit first; 0 is black and 1 is white
    Rgb555, // 16 bits: red in bits 10-14, green 5-9, blue 0-4
    Rgb565, // 16 bits: red in bits 11-15, green 5-10, blue 0-4
    Argb32, // 32 bits: alpha, red, green, blue from the high byte down; premultiplied
    // The other formats of DIBs, which go through colours: indices into a colour table (most
    // significant bits first within a byte), three bytes blue, green, red, and 16- or 32-bit
    // values with channel masks of their own.
    Indexed1,
    Indexed2,
    Indexed4,
    Indexed8,
    Bgr24,
    Masks16,
    Masks32,
};

int bitsPerPixel(PixelFormat format);

inline bool isDirect(PixelFormat format) {
    return format <= PixelFormat::Argb32;
}
inline bool isIndexed(PixelFormat format) {
    return format >= PixelFormat::Indexed1 && format <= PixelFormat::Indexed8;
}

// What a format that is not direct needs to give its values colours.
struct ColorLayout {
    std::vector<COLORREF> colors; // the colour table of an indexed format
    DWORD masks[3] = {0, 0, 0};   // red, green and blue of a masks format

    bool operator==(const ColorLayout&) const = default;
};

struct PixelBuffer {
    uint8_t* bits = nullptr; // the top row
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0; // bytes from a row to the one below it; negative for bottom-up memory
    PixelFormat format = PixelFormat::Rgb565;
    const ColorLayout* layout = nullptr; // for the formats that are not direct

    uint8_t* row(int y) const { return bits + stride * y; }
    RECT bounds() const { return {0, 0, width, height}; }
};

// Whether two buffers' values mean the same colours.
inline bool sameEncoding(const PixelBuffer& a, const PixelBuffer& b) {
    return a.format == b.format && (isDirect(a.format) || a.layout == b.layout ||
                                    (a.layout && b.layout && *a.layout == *b.layout));
}

// Rows of 4-byte units, as DIB sections and our own bitmaps lay them out.
inline ptrdiff_t paddedStride(int width, int bits) {
    return ((ptrdiff_t(width) * bits + 31) / 32) * 4;
}

} // namespace wince::gdi
