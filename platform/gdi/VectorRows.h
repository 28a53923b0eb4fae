// What the layer's vectorised pixel-row loops share. Each works on a 32-bit pixel's two 16-bit
// halves, so that every channel lands in a 16-bit lane and the products vectorise without
// widening; files that hold such loops are built at -O3. On x86-64 a row function is built for
// any processor and for AVX2, and the loader picks the one the processor can run.
#pragma once

#include <bit>
#include <cstdint>

namespace wince::rows {

using Half = uint16_t __attribute__((may_alias));
static_assert(std::endian::native == std::endian::little, "the low half of a pixel comes first");

// a * b / 255, rounded: (t + t / 256) / 256 with t = a * b + 128, which for 16-bit t equals the
// high half of t * 257, one instruction once vectorised.
inline uint16_t multiply(uint16_t a, uint16_t b) {
    uint16_t product = uint16_t(a * b + 0x80);
    return uint16_t((uint32_t(product) * 257) >> 16);
}

} // namespace wince::rows

#if defined(__x86_64__)
#define ROW_FUNCTION [[gnu::target_clones("avx2", "default")]]
#else
#define ROW_FUNCTION
#endif
