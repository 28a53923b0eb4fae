// What the layer's vectorised pixel-row loops share. Each works on a 32-bit pixel's two 16-bit
// halves, so that every channel lands in a 16-bit lane and the products vectorise without
// widening; files that hold such loops are built at -O3. On x86-64 a row function is built for
// any processor and for AVX2 (ROW_LOOP), and the first call picks the one the processor can
// run; WINCE_ROWS=plain in the environment picks the other, so that the tests check both.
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

// Whether the row loops run their AVX2 build: the processor has it and WINCE_ROWS is not
// "plain".
bool useAvx2();

} // namespace wince::rows

// Defines the row function NAME(PARAMETERS) as a call of LOOP(ARGUMENTS), an always-inlined
// loop, built for any processor and for AVX2.
#if defined(__x86_64__)
#define ROW_LOOP(name, loop, parameters, arguments)                                                \
    [[gnu::target("avx2")]] static void name##Avx2 parameters {                                    \
        loop arguments;                                                                            \
    }                                                                                              \
    static void name##Plain parameters {                                                           \
        loop arguments;                                                                            \
    }                                                                                              \
    void name parameters {                                                                         \
        static const auto chosen = wince::rows::useAvx2() ? name##Avx2 : name##Plain;              \
        chosen arguments;                                                                          \
    }
#else
#define ROW_LOOP(name, loop, parameters, arguments)                                                \
    void name parameters {                                                                         \
        loop arguments;                                                                            \
    }
#endif
