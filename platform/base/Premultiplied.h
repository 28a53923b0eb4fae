// Premultiplied 0xAARRGGBB pixels, as every decoded image and 32-bit bitmap holds them, and their
// straight counterparts. Premultiplication rounds to the nearest value, so that premultiplying an
// unpremultiplied premultiplied pixel gives it back exactly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wince {

// Inline, so that loops over rows vectorise it. For every product of two channels plus 127,
// (x + 1 + x / 256) / 256 is x / 255, in operations that vectorise.
inline uint32_t premultiply(uint32_t argb) {
    uint32_t alpha = argb >> 24;
    auto scale = [alpha](uint32_t c) {
        uint32_t product = (c & 0xFF) * alpha + 127;
        return (product + 1 + (product >> 8)) >> 8;
    };
    return (alpha << 24) | (scale(argb >> 16) << 16) | (scale(argb >> 8) << 8) | scale(argb);
}

uint32_t unpremultiply(uint32_t pargb);

// The same for whole rows; `pixels` and `result` may be the same.
void premultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count);
void unpremultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count);

// Lowers each colour channel above its pixel's alpha to it: what a round trip through straight
// ARGB does to a premultiplied pixel.
void clampColourToAlpha(uint32_t* pixels, size_t count);

} // namespace wince
