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
    case PixelFormat::Rgb565:
        return 0xFFFF;
    case PixelFormat::Argb32:
        return 0xFFFFFF;
    }
    return 0;
}

constexpr uint32_t opaqueAlpha = 0xFF000000;

inline bool monoBit(const uint8_t* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void setMonoBit(uint8_t* row, int x, bool value) {
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = value ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
}

inline uint32_t load(const uint8_t* row, int x, PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono:
        return monoBit(row, x);
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: {
        uint16_t value;
        std::memcpy(&value, row + 2 * x, 2);
        return value;
    }
    case PixelFormat::Argb32: {
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    }
    return 0;
}

inline void store(uint8_t* row, int x, PixelFormat format, uint32_t value) {
    switch (format) {
    case PixelFormat::Mono:
        setMonoBit(row, x, value & 1);
        return;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: {
        uint16_t narrow = uint16_t(value);
        std::memcpy(row + 2 * x, &narrow, 2);
        return;
    }
    case PixelFormat::Argb32:
        std::memcpy(row + 4 * x, &value, 4);
        return;
    }
}

} // namespace wince::gdi::raster
