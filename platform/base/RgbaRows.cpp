// Premultiplying a row of RGBA as it is read (the folder's CMakeLists.txt builds this file at
// -O3).
#include "RgbaRows.h"

#include "VectorRows.h"

namespace wince::rows {

using rows::Half;
using rows::multiply;

// In memory the bytes red, green, blue, alpha are the halves green:red and alpha:blue; the
// result's bytes blue, green, red, alpha are the halves green:blue and alpha:red.
namespace {

[[gnu::always_inline]] inline void premultiplyRgba(uint32_t* pixels, size_t count) {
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

} // namespace

ROW_LOOP(premultiplyRgbaRow, premultiplyRgba, (uint32_t * pixels, size_t count), (pixels, count))

} // namespace wince::rows
