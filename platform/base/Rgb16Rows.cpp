// Plain loops over 16-bit values for the compiler to vectorise (the folder's CMakeLists.txt
// builds this file at -O3).
#include "Rgb16Rows.h"

namespace wince::rows {

namespace {

constexpr uint16_t blue = 0x001F;
constexpr uint16_t redAndGreen555 = 0x7FE0;
constexpr uint16_t lowGreen565 = 0x0020;

} // namespace

void rgb565RowTo555(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        uint16_t pixel = source[i];
        target[i] = uint16_t(((pixel >> 1) & redAndGreen555) | (pixel & blue));
    }
}

void rgb555RowTo565(uint16_t* target, const uint16_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        uint16_t pixel = source[i];
        // The 5-bit green's top bit becomes the 6-bit green's lowest.
        target[i] = uint16_t(((pixel & redAndGreen555) << 1) | ((pixel >> 4) & lowGreen565) |
                             (pixel & blue));
    }
}

} // namespace wince::rows
