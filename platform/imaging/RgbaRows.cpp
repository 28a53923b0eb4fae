// The loop works on each pixel's two 16-bit halves, so that every channel lands in a 16-bit lane
// and the products vectorise without widening (the folder's CMakeLists.txt builds this file at
// -O3). On x86-64 it is built for any processor and for AVX2, and the loader picks one.
#include "RgbaRows.h"

#include <bit>

namespace wince::imaging {

namespace {

using Half = uint16_t __attribute__((may_alias));
static_assert(std::endian::native == std::endian::little, "the low half of a pixel comes first");

// a * b / 255 rounded to the nearest: the high half of (a * b + 128) * 257.
inline uint16_t multiply(uint16_t a, uint16_t b) {
    uint16_t product = uint16_t(a * b + 0x80);
    return uint16_t((uint32_t(product) * 257) >> 16);
}

} // namespace

#if defined(__x86_64__)
#define ROW_FUNCTION [[gnu::target_clones("avx2", "default")]]
#else
#define ROW_FUNCTION
#endif

// In memory the bytes red, green, blue, alpha are the halves green:red and alpha:blue; the
// result's bytes blue, green, red, alpha are the halves green:blue and alpha:red.
ROW_FUNCTION void premultiplyRgbaRow(uint32_t* pixels, size_t count) {
    auto* halves = reinterpret_cast<Half*>(pixels);
    for (size_t i = 0; i < count; ++i) {
        uint16_t low = halves[2 * i], high = halves[2 * i + 1];
        uint16_t alpha = high >> 8;
        uint16_t red = multiply(low & 0xFF, alpha), green = multiply(low >> 8, alpha);
        uint16_t blue = multiply(high & 0xFF, alpha);
        halves[2 * i] = uint16_t(green << 8 | blue);
        halves[2 * i + 1] = uint16_t(alpha << 8 | red);
    }
}

} // namespace wince::imaging
