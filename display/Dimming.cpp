#include "display/Dimming.h"

namespace {

constexpr WORD channelMask = 0x1F;
constexpr int greenShift = 5;
constexpr int redShift = 10;
constexpr int largestSum = 2 * channelMask;
// v | v << 5 | v << 10 as one multiplication.
constexpr WORD greyOfOne = 1 | 1 << greenShift | 1 << redShift;

// (sum * 13) >> 6 is sum / 5 for every sum of two 5-bit channels; a multiplication and a shift
// keep the loop in 16-bit lanes, which the compiler vectorises.
constexpr WORD fifthOf(WORD sum) {
    return static_cast<WORD>((sum * 13) >> 6);
}

constexpr bool fifthIsExact() {
    for (WORD sum = 0; sum <= largestSum; ++sum) {
        if (fifthOf(sum) != sum / 5) {
            return false;
        }
    }
    return true;
}
static_assert(fifthIsExact());

// Internal, so that the loop gets it inlined also where the library's own functions may be
// interposed.
WORD dim(WORD pixel) {
    WORD v =
        fifthOf(static_cast<WORD>((pixel & channelMask) + ((pixel >> greenShift) & channelMask)));
    return static_cast<WORD>(v * greyOfOne);
}

} // namespace

WORD dimmedPixel(WORD pixel) {
    return dim(pixel);
}

void dimToGrey(void* pixels, int width, int height, int strideBytes) {
    auto* rowStart = static_cast<BYTE*>(pixels);
    for (int y = 0; y < height; ++y, rowStart += strideBytes) {
        WORD* row = reinterpret_cast<WORD*>(rowStart);
        for (int x = 0; x < width; ++x) {
            row[x] = dim(row[x]);
        }
    }
}
