// Reading and writing single pixels of every format; private to the raster module.
#pragma once

#include "PixelBuffer.h"

#include <cstdint>
#include <cstring>

namespace wince::gdi::raster {

// Bits of a pixel value that hold colour; the alpha byte of 32-bit pixels is apart.
inline uint32_t colorBits(PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono:
        return 0x1;
    case PixelFormat::Rgb555:
        return 0x7FFF;
    case PixelFormat::Argb32:
    case PixelFormat::Bgr24:
        return 0xFFFFFF;
    default:
        // The shift is done in 64 bits so that a 32-bit format works too: 1 << 32 narrows to 0,
        // and subtracting 1 wraps to 0xFFFFFFFF. A 4-bit format gives 0xF.
        return uint32_t(uint64_t(1) << bitsPerPixel(format)) - 1;
    }
}

// Every bit a pixel value has, which raster operations compute; the unused top bit of a 5-5-5
// pixel is always written as 0.
inline uint32_t valueBits(PixelFormat format) {
    return format == PixelFormat::Rgb555 ? colorBits(format)
                                         : uint32_t((uint64_t(1) << bitsPerPixel(format)) - 1);
}

constexpr uint32_t opaqueAlpha = 0xFF000000;

// The leftmost pixel is the high bit of its byte: x = 10 reads byte 1, shifted right by 5.
inline bool monoBit(const uint8_t* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void setMonoBit(uint8_t* row, int x, bool value) {
    // For x = 10 the bit is 0x20 in byte 1; the byte's other seven pixels keep their values.
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = value ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
}

// Pixels of 2 and 4 bits, the leftmost in the high bits of their byte.
template <int bits>
uint32_t loadPacked(const uint8_t* row, int x) {
    constexpr int perByte = 8 / bits;
    // With 2 bits and x = 5, the pixel is the second of byte 1, so the shift is 8 - 2 * 2 = 4.
    int shift = 8 - bits * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1 << bits) - 1);
}

template <int bits>
void storePacked(uint8_t* row, int x, uint32_t value) {
    constexpr int perByte = 8 / bits;
    int shift = 8 - bits * (x % perByte + 1);
    // With 4 bits and x = 3 the shift is 0 and the mask 0x0F, so the left neighbour in the high
    // half survives. The mask also cuts a value too wide for the pixel, which would otherwise
    // spill into that neighbour.
    uint8_t mask = uint8_t(((1 << bits) - 1) << shift);
    row[x / perByte] = uint8_t((row[x / perByte] & ~mask) | ((value << shift) & mask));
}

inline uint32_t load(const uint8_t* row, int x, PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed1:
        return monoBit(row, x);
    case PixelFormat::Indexed2:
        return loadPacked<2>(row, x);
    case PixelFormat::Indexed4:
        return loadPacked<4>(row, x);
    case PixelFormat::Indexed8:
        return row[x];
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
    case PixelFormat::Masks16: {
        uint16_t value;
        // Copying bytes avoids a cast that would need the row to be aligned for 16-bit access.
        std::memcpy(&value, row + 2 * x, 2);
        return value;
    }
    case PixelFormat::Bgr24: {
        const uint8_t* pixel = row + 3 * x;
        // The first byte in memory becomes the lowest: 10 20 30 (hex) loads as 0x302010, and the
        // top byte is 0.
        return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
    }
    case PixelFormat::Argb32:
    case PixelFormat::Masks32: {
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    }
    return 0;
}

// The inverse of load for the same format. Bits beyond the pixel's width are dropped, so callers
// need not mask the value first.
inline void store(uint8_t* row, int x, PixelFormat format, uint32_t value) {
    switch (format) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed1:
        // Only the lowest bit counts: a value of 2 stores 0.
        setMonoBit(row, x, value & 1);
        return;
    case PixelFormat::Indexed2:
        storePacked<2>(row, x, value);
        return;
    case PixelFormat::Indexed4:
        storePacked<4>(row, x, value);
        return;
    case PixelFormat::Indexed8:
        row[x] = uint8_t(value);
        return;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
    case PixelFormat::Masks16: {
        uint16_t narrow = uint16_t(value);
        std::memcpy(row + 2 * x, &narrow, 2);
        return;
    }
    case PixelFormat::Bgr24: {
        uint8_t* pixel = row + 3 * x;
        pixel[0] = uint8_t(value);
        pixel[1] = uint8_t(value >> 8);
        pixel[2] = uint8_t(value >> 16);
        return;
    }
    case PixelFormat::Argb32:
    case PixelFormat::Masks32:
        std::memcpy(row + 4 * x, &value, 4);
        return;
    }
}

} // namespace wince::gdi::raster
