#include "PixelFormats.h"

#include "platform/device/Screen.h"

#include <cstring>
#include <vector>

namespace wince::imaging {

using device::expand5;
using device::expand6;

namespace {

constexpr uint32_t opaque = 0xFF000000u;

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

uint32_t argbFrom565(uint16_t pixel) {
    return opaque | (uint32_t(expand5(pixel >> 11)) << 16) |
           (uint32_t(expand6((pixel >> 5) & 0x3F)) << 8) | expand5(pixel & 0x1F);
}

uint32_t argbFrom555(uint16_t pixel) {
    return opaque | (uint32_t(expand5((pixel >> 10) & 0x1F)) << 16) |
           (uint32_t(expand5((pixel >> 5) & 0x1F)) << 8) | expand5(pixel & 0x1F);
}

uint16_t to565(uint32_t argb) {
    return uint16_t(((channel(argb, 16) >> 3) << 11) | ((channel(argb, 8) >> 2) << 5) |
                    (channel(argb, 0) >> 3));
}

uint16_t to555(uint32_t argb) {
    return uint16_t(((channel(argb, 16) >> 3) << 10) | ((channel(argb, 8) >> 3) << 5) |
                    (channel(argb, 0) >> 3));
}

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
    return (size_t(width) * bytesPerPixel(format) + 3) & ~size_t(3);
}

uint32_t premultiply(uint32_t argb) {
    uint32_t alpha = argb >> 24;
    auto scale = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    return (alpha << 24) | (scale(channel(argb, 16)) << 16) | (scale(channel(argb, 8)) << 8) |
           scale(channel(argb, 0));
}

uint32_t unpremultiply(uint32_t pargb) {
    uint32_t alpha = pargb >> 24;
    if (alpha == 0) {
        return 0;
    }
    auto unscale = [alpha](uint32_t c) {
        uint32_t straight = (c * 255 + alpha / 2) / alpha;
        return straight > 255 ? 255 : straight;
    };
    return (alpha << 24) | (unscale(channel(pargb, 16)) << 16) | (unscale(channel(pargb, 8)) << 8) |
           unscale(channel(pargb, 0));
}

void rowToArgb(PixelFormatID format, const uint8_t* row, uint32_t* argb, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        switch (format) {
        case PixelFormat32bppPARGB:
            argb[x] = unpremultiply(load32(row + x * 4));
            break;
        case PixelFormat32bppARGB:
            argb[x] = load32(row + x * 4);
            break;
        case PixelFormat32bppRGB:
            argb[x] = opaque | load32(row + x * 4);
            break;
        case PixelFormat24bppRGB: // bytes blue, green, red, as GDI lays them out
            argb[x] = opaque | (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) |
                      row[x * 3];
            break;
        case PixelFormat16bppRGB565:
            argb[x] = argbFrom565(load16(row + x * 2));
            break;
        case PixelFormat16bppRGB555:
            argb[x] = argbFrom555(load16(row + x * 2));
            break;
        }
    }
}

void rowFromArgb(PixelFormatID format, const uint32_t* argb, uint8_t* row, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        switch (format) {
        case PixelFormat32bppPARGB:
            store32(row + x * 4, premultiply(argb[x]));
            break;
        case PixelFormat32bppARGB:
            store32(row + x * 4, argb[x]);
            break;
        case PixelFormat32bppRGB:
            store32(row + x * 4, opaque | argb[x]);
            break;
        case PixelFormat24bppRGB:
            row[x * 3] = uint8_t(channel(argb[x], 0));
            row[x * 3 + 1] = uint8_t(channel(argb[x], 8));
            row[x * 3 + 2] = uint8_t(channel(argb[x], 16));
            break;
        case PixelFormat16bppRGB565:
            store16(row + x * 2, to565(argb[x]));
            break;
        case PixelFormat16bppRGB555:
            store16(row + x * 2, to555(argb[x]));
            break;
        }
    }
}

void convertPixels(PixelFormatID from, const uint8_t* source, ptrdiff_t sourceStride,
                   PixelFormatID to, uint8_t* target, ptrdiff_t targetStride, uint32_t width,
                   uint32_t height) {
    if (from == to) {
        for (uint32_t y = 0; y < height; ++y) {
            memcpy(target + y * targetStride, source + y * sourceStride,
                   width * bytesPerPixel(from));
        }
        return;
    }
    std::vector<uint32_t> argb(width);
    for (uint32_t y = 0; y < height; ++y) {
        rowToArgb(from, source + y * sourceStride, argb.data(), width);
        rowFromArgb(to, argb.data(), target + y * targetStride, width);
    }
}

} // namespace wince::imaging
