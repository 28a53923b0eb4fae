// StretchBlt: nearest-neighbour scaling up and down in every kind of format, sampling at pixel
// centres with ties going left and up, and clipping that keeps the scale.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

using wince::test::TestDevice;

namespace {

// The source pixel whose area holds the centre of target pixel i; a centre on the border
// between two source pixels belongs to the first.
int nearest(int i, int targetLength, int sourceLength) {
    // The centre of target pixel i lies at (2i + 1) * sourceLength / (2 * targetLength) in source
    // pixels. Taking 1 from the numerator sends an exact border to the pixel before it: from 8 to
    // 4, pixel 0 has its centre at 1.0 and gives 7 / 8 = 0, where 8 / 8 would give 1. A negative i
    // can truncate to 0, so callers must check the range of i themselves.
    return ((2 * i + 1) * sourceLength - 1) / (2 * targetLength);
}

uint32_t coordinates(int x, int y) {
    // Packs the position into the pixel value, x in the low six bits, so a wrong sample shows
    // where it came from: (3, 2) gives 131. Values stay distinct while x is below 64.
    return uint32_t((y << 6) | x);
}
bool monoPattern(int x, int y) {
    // Steps of 3 across and 5 down, modulo 7, make the bits vary along both axes; row 0 begins 1,
    // 0, 0, 1, 0, 1, 0.
    return (x * 3 + y * 5) % 7 < 3;
}

struct Size {
    int sourceWidth, sourceHeight, width, height;
};

// Besides doubling and halving there are uneven ratios, sizes that grow on one axis while
// shrinking on the other, and a single pixel spread over 6x3.
const Size sizes[] = {{4, 4, 8, 8}, {8, 8, 4, 4}, {3, 5, 7, 2},   {7, 3, 3, 7},
                      {5, 1, 2, 1}, {2, 5, 5, 2}, {10, 4, 4, 10}, {1, 1, 6, 3}};

std::string describe(const Size& size) {
    std::ostringstream out;
    out << size.sourceWidth << "x" << size.sourceHeight << " to " << size.width << "x"
        << size.height;
    return out.str();
}

} // namespace

TEST(Stretch, ColourSamplesThePixelUnderEachCentre) {
    TestDevice device;
    for (const Size& size : sizes) {
        Canvas source(size.sourceWidth, size.sourceHeight, Layout::Rgb565);
        for (int y = 0; y < size.sourceHeight; ++y) {
            for (int x = 0; x < size.sourceWidth; ++x) {
                source.set(x, y, coordinates(x, y));
            }
        }
        Canvas target(size.width, size.height, Layout::Rgb565);
        ASSERT_TRUE(StretchBlt(target.hdc(), 0, 0, size.width, size.height, source.hdc(), 0, 0,
                               size.sourceWidth, size.sourceHeight, SRCCOPY));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                uint32_t expected = coordinates(nearest(x, size.width, size.sourceWidth),
                                                nearest(y, size.height, size.sourceHeight));
                ASSERT_EQ(target.at(x, y), expected) << describe(size) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Stretch, MonochromeSamplesTheSamePixelsAsColour) {
    TestDevice device;
    for (const Size& size : sizes) {
        MonoCanvas source(size.sourceWidth, size.sourceHeight);
        for (int y = 0; y < size.sourceHeight; ++y) {
            for (int x = 0; x < size.sourceWidth; ++x) {
                source.setBit(x, y, monoPattern(x, y));
            }
        }
        MonoCanvas mono(size.width, size.height);
        Canvas colour(size.width, size.height, Layout::Argb32);
        // One source feeds both targets, so the monochrome and the colour result are held to the
        // same sampled bits.
        for (HDC target : {mono.hdc(), colour.hdc()}) {
            ASSERT_TRUE(StretchBlt(target, 0, 0, size.width, size.height, source.hdc(), 0, 0,
                                   size.sourceWidth, size.sourceHeight, SRCCOPY));
        }
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                bool expected = monoPattern(nearest(x, size.width, size.sourceWidth),
                                            nearest(y, size.height, size.sourceHeight));
                ASSERT_EQ(mono.bit(x, y), expected) << describe(size) << " at " << x << "," << y;
                // Monochrome to colour: 1 bits take the background (white), 0 the text (black).
                ASSERT_EQ(colour.at(x, y), expected ? 0xFFFFFFFFu : 0xFF000000u)
                    << describe(size) << " at " << x << "," << y;
            }
        }
    }
}

TEST(Stretch, ClippingKeepsTheScale) {
    TestDevice device;
    Canvas source(4, 4, Layout::Rgb565);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The added 1 keeps source pixel (0, 0) from being 0, the value expected where nothing
            // was drawn.
            source.set(x, y, coordinates(x, y) + 1);
        }
    }
    struct Case {
        const char* what;
        int x, y, sourceX, sourceY;
    } cases[] = {
        {"target starts outside", -3, -1, 0, 0},
        {"source starts outside", 0, 0, -2, 0},
        {"source ends outside", 0, 0, 1, 3},
        {"both", -1, 2, -1, -1},
    };
    for (const Case& c : cases) {
        // Twice the size: the 4x4 source rectangle at (sourceX, sourceY) onto 8x8.
        Canvas target(8, 8, Layout::Rgb565);
        ASSERT_TRUE(StretchBlt(target.hdc(), c.x, c.y, 8, 8, source.hdc(), c.sourceX, c.sourceY, 4,
                               4, SRCCOPY));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Counting from the unclipped corner is what keeps the scale. With the target at x
                // = -3, visible column 0 is i = 3 and samples (7 * 4 - 1) / 16 = 1, not source
                // column 0.
                int i = x - c.x, j = y - c.y; // position in the whole target rectangle
                int sx = c.sourceX + nearest(i, 8, 4), sy = c.sourceY + nearest(j, 8, 4);
                // A target pixel is written only if it lies in the target rectangle and its source
                // pixel exists. For the source at (1, 3), that leaves columns 0 to 5 of rows 0 and
                // 1.
                bool fed =
                    i >= 0 && i < 8 && j >= 0 && j < 8 && sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                ASSERT_EQ(target.at(x, y), fed ? coordinates(sx, sy) + 1 : 0u)
                    << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(Stretch, OtherOperationsCombineTheScaledSource) {
    TestDevice device;
    Canvas source(2, 1, Layout::Rgb565), target(4, 2, Layout::Rgb565);
    source.set(0, 0, 0x00FF);
    source.set(1, 0, 0xFF00);
    target.fill(0x0FF0);
    ASSERT_TRUE(StretchBlt(target.hdc(), 0, 0, 4, 2, source.hdc(), 0, 0, 2, 1, SRCINVERT));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // SRCINVERT is an exclusive or: 0x00FF with 0x0FF0 gives 0x0F0F, and 0xFF00 gives
            // 0xF0F0. Each source pixel covers two columns, and the single source row covers both
            // target rows.
            EXPECT_EQ(target.at(x, y), x < 2 ? 0x0F0Fu : 0xF0F0u) << x << "," << y;
        }
    }
}
