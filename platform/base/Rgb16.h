// The channels of 16-bit pixels, 5-6-5 and 5-5-5: narrowing from 8 bits drops the low bits,
// widening to 8 bits repeats the top bits. All in 16-bit values, so that loops over rows of
// pixels vectorise in 16-bit lanes.
#pragma once

#include <cstdint>

namespace wince {

inline uint16_t widen5(uint16_t v) {
    return uint16_t((v << 3) | (v >> 2));
}

inline uint16_t widen6(uint16_t v) {
    return uint16_t((v << 2) | (v >> 4));
}

inline uint16_t packRgb565(uint16_t r, uint16_t g, uint16_t b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace wince
