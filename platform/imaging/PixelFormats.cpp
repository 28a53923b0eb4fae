/*
 * Converts rows of pixels between the six formats that isSupportedFormat accepts. convertPixels is
 * the driver: it unpacks each source row into one scratch row with rowToArgb and packs that into
 * the target format with rowFromArgb, or copies bytes when both formats are equal. Nothing is kept
 * between calls. The two row functions have no default case, so an unsupported format leaves their
 * output as it was; callers check the format first, and a new format needs a case in each switch.
 */
#include "PixelFormats.h"

#include "platform/base/Premultiplied.h"
#include "platform/base/Rgb16.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace wince::imaging {

namespace {

constexpr uint32_t opaque = 0xFF000000u;

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// The shift by 11 needs no mask, because a 16-bit value has just the five red bits left above it.
// For 0xF800 the fields are red 31, green 0 and blue 0.
uint32_t argbFrom565(uint16_t pixel) {
    return opaque | (uint32_t(widen5(pixel >> 11)) << 16) |
           (uint32_t(widen6((pixel >> 5) & 0x3F)) << 8) | widen5(pixel & 0x1F);
}

// Red is masked here, unlike in 565, because bit 15 lies above it. 0x7C00 and 0xFC00 therefore
// give the same opaque red.
uint32_t argbFrom555(uint16_t pixel) {
    return opaque | (uint32_t(widen5((pixel >> 10) & 0x1F)) << 16) |
           (uint32_t(widen5((pixel >> 5) & 0x1F)) << 8) | widen5(pixel & 0x1F);
}

// Low bits are cut off, not rounded, and alpha is dropped. For 0xFF0C0A0F red 12 becomes 1, green
// 10 becomes 2 and blue 15 becomes 1, which pack to 0x0841.
uint16_t to565(uint32_t argb) {
    return uint16_t(((channel(argb, 16) >> 3) << 11) | ((channel(argb, 8) >> 2) << 5) |
                    (channel(argb, 0) >> 3));
}

uint16_t to555(uint32_t argb) {
    return uint16_t(((channel(argb, 16) >> 3) << 10) | ((channel(argb, 8) >> 3) << 5) |
                    (channel(argb, 0) >> 3));
}

// The loads and stores go through memcpy because a row is plain bytes, which need not be aligned
// for wider integers.
uint32_t load32(const uint8_t* bytes) {
    uint32_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

void store32(uint8_t* bytes, uint32_t value) {
    memcpy(bytes, &value, sizeof value);
}

uint16_t load16(const uint8_t* bytes) {
    uint16_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

void store16(uint8_t* bytes, uint16_t value) {
    memcpy(bytes, &value, sizeof value);
}

} // namespace

bool isSupportedFormat(PixelFormatID format) {
    switch (format) {
    case PixelFormat32bppPARGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppRGB:
    case PixelFormat24bppRGB:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppRGB555:
        return true;
    default:
        return false;
    }
}

bool hasAlphaChannel(PixelFormatID format) {
    return format == PixelFormat32bppPARGB || format == PixelFormat32bppARGB;
}

size_t rowStride(PixelFormatID format, uint32_t width) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: five 24-bit pixels take
    // 15 bytes, and 18 rounds down to 16. The product is made in size_t, so a large width does not
    // wrap at 32 bits where size_t is wider.
    return (size_t(width) * bytesPerPixel(format) + 3) & ~size_t(3);
}

namespace {

// Applies `convert` to each of `width` pixels of `bytes` bytes. The format is chosen once per
// row rather than once per pixel.
template <class Convert>
void eachSourcePixel(const uint8_t* row, size_t bytes, uint32_t* argb, uint32_t width,
                     Convert convert) {
    for (uint32_t x = 0; x < width; ++x) {
        argb[x] = convert(row + x * bytes);
    }
}

template <class Convert>
void eachTargetPixel(const uint32_t* argb, uint8_t* row, size_t bytes, uint32_t width,
                     Convert convert) {
    for (uint32_t x = 0; x < width; ++x) {
        convert(argb[x], row + x * bytes);
    }
}

} // namespace

void rowToArgb(PixelFormatID format, const uint8_t* row, uint32_t* argb, uint32_t width) {
    switch (format) {
    case PixelFormat32bppPARGB:
        memcpy(argb, row, size_t(width) * 4);
        // Works in place on the copy just made, so the source row stays premultiplied.
        unpremultiplyRow(argb, argb, width);
        break;
    case PixelFormat32bppARGB:
        memcpy(argb, row, size_t(width) * 4);
        break;
    case PixelFormat32bppRGB:
        // The fourth byte of this format carries no alpha; whatever it holds is overridden with
        // 0xFF.
        eachSourcePixel(row, 4, argb, width, [](const uint8_t* p) { return opaque | load32(p); });
        break;
    case PixelFormat24bppRGB: // bytes blue, green, red, as GDI lays them out
        eachSourcePixel(row, 3, argb, width, [](const uint8_t* p) {
            return opaque | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        });
        break;
    case PixelFormat16bppRGB565:
        eachSourcePixel(row, 2, argb, width,
                        [](const uint8_t* p) { return argbFrom565(load16(p)); });
        break;
    case PixelFormat16bppRGB555:
        eachSourcePixel(row, 2, argb, width,
                        [](const uint8_t* p) { return argbFrom555(load16(p)); });
        break;
    }
}

void rowFromArgb(PixelFormatID format, const uint32_t* argb, uint8_t* row, uint32_t width) {
    switch (format) {
    case PixelFormat32bppPARGB:
        // This direction can lose colour: a pixel of alpha 0 is stored as 0, and low alphas leave
        // few distinct colour values.
        eachTargetPixel(argb, row, 4, width,
                        [](uint32_t pixel, uint8_t* p) { store32(p, premultiply(pixel)); });
        break;
    case PixelFormat32bppARGB:
        memcpy(row, argb, size_t(width) * 4);
        break;
    case PixelFormat32bppRGB:
        // Alpha is replaced, not blended: a half-transparent red is stored as full red.
        eachTargetPixel(argb, row, 4, width,
                        [](uint32_t pixel, uint8_t* p) { store32(p, opaque | pixel); });
        break;
    case PixelFormat24bppRGB:
        eachTargetPixel(argb, row, 3, width, [](uint32_t pixel, uint8_t* p) {
            p[0] = uint8_t(channel(pixel, 0));
            p[1] = uint8_t(channel(pixel, 8));
            p[2] = uint8_t(channel(pixel, 16));
        });
        break;
    case PixelFormat16bppRGB565:
        eachTargetPixel(argb, row, 2, width,
                        [](uint32_t pixel, uint8_t* p) { store16(p, to565(pixel)); });
        break;
    case PixelFormat16bppRGB555:
        eachTargetPixel(argb, row, 2, width,
                        [](uint32_t pixel, uint8_t* p) { store16(p, to555(pixel)); });
        break;
    }
}

void convertPixels(PixelFormatID from, const uint8_t* source, ptrdiff_t sourceStride,
                   PixelFormatID to, uint8_t* target, ptrdiff_t targetStride, uint32_t width,
                   uint32_t height) {
    // Equal formats skip the pivot, which is faster and also keeps premultiplied pixels exact,
    // where dividing by alpha and multiplying again could round them. Row padding is not copied.
    if (from == to) {
        for (uint32_t y = 0; y < height; ++y) {
            memcpy(target + y * targetStride, source + y * sourceStride,
                   width * bytesPerPixel(from));
        }
        return;
    }
    std::vector<uint32_t> argb(width);
    for (uint32_t y = 0; y < height; ++y) {
        // With a negative stride, source points at the row that is last in memory: at stride -16,
        // row 2 is read 32 bytes before it.
        rowToArgb(from, source + y * sourceStride, argb.data(), width);
        rowFromArgb(to, argb.data(), target + y * targetStride, width);
    }
}

} // namespace wince::imaging
