#include "display/Dimming.h"

namespace {
constexpr WORD channelMask = 0x1F;
constexpr int greenShift = 5;
constexpr int redShift = 10;
constexpr WORD weight = 5;
} // namespace

WORD dimmedPixel(WORD pixel) {
    WORD sum = (pixel & channelMask) + ((pixel >> greenShift) & channelMask);
    WORD v = sum / weight;
    return static_cast<WORD>(v | v << greenShift | v << redShift);
}

// A plain loop over 16-bit lanes with a division by a constant, which the compiler turns into a
// multiplication and vectorises.
void dimToGrey(void* pixels, int width, int height, int strideBytes) {
    auto* rowStart = static_cast<BYTE*>(pixels);
    for (int y = 0; y < height; ++y, rowStart += strideBytes) {
        WORD* row = reinterpret_cast<WORD*>(rowStart);
        for (int x = 0; x < width; ++x) {
            row[x] = dimmedPixel(row[x]);
        }
    }
}
