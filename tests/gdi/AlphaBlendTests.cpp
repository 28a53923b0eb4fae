// AlphaBlend: premultiplied per-pixel alpha and constant alpha over 5-6-5 and 32-bit targets,
// the loops written for 5-6-5 checked against pixman, scaling, clipping and refusals.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"
#include "platform/base/VectorRows.h"

#include <gtest/gtest.h>
#include <pixman.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

using wince::test::TestDevice;

namespace {

// a * b / 255, rounded to nearest.
int multiply(int a, int b) {
    // Adding 127 before the division does the rounding: 1 * 128 gives 255 / 255 = 1, while 1 * 127
    // gives 254 / 255 = 0.
    return (a * b + 127) / 255;
}
// Repeating the top bits at the bottom makes the full range reach both ends: 31 becomes 248 | 7 =
// 255, 16 becomes 128 | 4 = 132 and 0 stays 0.
int widen5(int v) {
    return (v << 3) | (v >> 2);
}
// The same for six bits: 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 = 130.
int widen6(int v) {
    return (v << 2) | (v >> 4);
}

// Channel values run from 0 to 255 whatever format the pixel came from, so one blend rule serves
// both target kinds. They are ints so that a product or a sum above 255 can be held before it is
// divided or clamped.
struct Channels {
    int a, r, g, b;
};

// The format has no alpha, so the pixel counts as opaque. Red is shifted down without a mask, so
// the upper 16 bits of the argument must be zero.
Channels of565(uint32_t pixel) {
    return {255, widen5(pixel >> 11), widen6((pixel >> 5) & 0x3F), widen5(pixel & 0x1F)};
}
Channels of8888(uint32_t pixel) {
    return {int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF),
            int(pixel & 0xFF)};
}
// The low bits are dropped, not rounded. This undoes the widening exactly: 132 >> 3 is 16 again,
// so an untouched 5-6-5 pixel survives the trip through Channels.
uint32_t to565(const Channels& c) {
    return rgb565(c.r >> 3, c.g >> 2, c.b >> 3);
}
uint32_t to8888(const Channels& c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Source over target: the source, scaled by the constant alpha, plus what its alpha leaves of
// the target.
Channels over(const Channels& source, const Channels& target, int constantAlpha) {
    // The constant alpha scales the colours as well as the alpha, which keeps the source
    // premultiplied. An opaque source at 128 gets alpha 128 and so leaves 127 of 255 of the
    // target.
    Channels s{multiply(source.a, constantAlpha), multiply(source.r, constantAlpha),
               multiply(source.g, constantAlpha), multiply(source.b, constantAlpha)};
    int keep = 255 - s.a;
    // With valid premultiplied input the sum cannot pass 255, because no colour exceeds its alpha.
    // The clamp matters for pixels whose channels lie above their alpha.
    auto add = [](int a, int b) { return std::min(255, a + b); };
    return {add(s.a, multiply(target.a, keep)), add(s.r, multiply(target.r, keep)),
            add(s.g, multiply(target.g, keep)), add(s.b, multiply(target.b, keep))};
}

// AC_SRC_ALPHA makes the source's own alpha count, and the constant alpha then scales the whole
// pixel on top of it. At 255 the constant changes nothing.
BLENDFUNCTION perPixel(BYTE constantAlpha) {
    return {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
}
// With an alpha format of 0 every source pixel is treated as opaque, and the constant alone
// decides the mix.
BLENDFUNCTION constant(BYTE constantAlpha) {
    return {AC_SRC_OVER, 0, constantAlpha, 0};
}

// A premultiplied ramp: alpha 0, 17, ..., 255 of the colour (255, 128, 0).
void fillRamp(Canvas& source) {
    // Sixteen steps of 17 end exactly at 255. Step 8 has alpha 136, red 136 and green 68, so the
    // pixel is 0x88884400.
    for (int i = 0; i < 16; ++i) {
        int alpha = 17 * i;
        source.set(i, 0, to8888({alpha, multiply(255, alpha), multiply(128, alpha), 0}));
    }
}

// What pixman's general OVER makes of the same pixels, given them through images of its own:
// the source (32-bit premultiplied, or 5-6-5 for constant alpha) over the 5-6-5 target.
std::vector<uint16_t> pixmanOver565(const Canvas& source, bool perPixelAlpha, const Canvas& target,
                                    int constantAlpha) {
    const int width = target.width(), height = target.height();
    // Pixman needs strides that are a multiple of four bytes. A row of 257 pixels takes 514 bytes
    // and is padded to 516, which is 258 elements of the 16-bit vectors.
    const int narrowStride = (width * 2 + 3) / 4 * 4;
    // Both source layouts are filled from the same canvas, but only the one that perPixelAlpha
    // picks is handed to pixman. The 16-bit copy keeps just the low half of each value.
    std::vector<uint32_t> wideSource(size_t(width) * height);
    std::vector<uint16_t> narrowSource(size_t(narrowStride / 2) * height);
    std::vector<uint16_t> targetPixels(size_t(narrowStride / 2) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            wideSource[size_t(y * width + x)] = source.at(x, y);
            narrowSource[size_t(y * narrowStride / 2 + x)] = uint16_t(source.at(x, y));
            targetPixels[size_t(y * narrowStride / 2 + x)] = uint16_t(target.at(x, y));
        }
    }
    // The pixman images use the vectors' memory directly, so the vectors must outlive them and
    // must not be resized while the images exist.
    pixman_image_t* from =
        perPixelAlpha
            ? pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, wideSource.data(), width * 4)
            : pixman_image_create_bits(PIXMAN_r5g6b5, width, height,
                                       reinterpret_cast<uint32_t*>(narrowSource.data()),
                                       narrowStride);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_r5g6b5, width, height,
                                 reinterpret_cast<uint32_t*>(targetPixels.data()), narrowStride);
    // Pixman colours have 16 bits a channel. Multiplying by 0x101 repeats the byte, so 255 becomes
    // 0xFFFF and 128 becomes 0x8080.
    uint16_t level = uint16_t(constantAlpha * 0x101);
    pixman_color_t maskColour{level, level, level, level};
    pixman_image_t* mask = pixman_image_create_solid_fill(&maskColour);
    // The solid mask scales the source, as the constant alpha does in AlphaBlend. The result is
    // written into targetPixels, a copy, so the caller's target canvas keeps its pixels.
    pixman_image_composite32(PIXMAN_OP_OVER, from, mask, to, 0, 0, 0, 0, 0, 0, width, height);
    pixman_image_unref(mask);
    pixman_image_unref(from);
    pixman_image_unref(to);
    // The row padding is dropped here, so callers can index the result as y * width + x.
    std::vector<uint16_t> result(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            result[size_t(y * width + x)] = targetPixels[size_t(y * narrowStride / 2 + x)];
        }
    }
    return result;
}

} // namespace

// The expected pixels come from over(), worked out apart from the code under test. The constant
// alpha of 128 checks that both alphas are applied together, and 255 that the pixel's own alpha
// works alone.
TEST(AlphaBlend, PremultipliedRampOverBothTargetKinds) {
    TestDevice device;
    Canvas source(16, 1, Layout::Argb32);
    fillRamp(source);
    // The 32-bit background is opaque, so its alpha must come out as 255 at every step of the
    // ramp.
    const uint32_t under565 = rgb565(10, 40, 20), under8888 = 0xFF3366CC;
    for (int constantAlpha : {255, 128}) {
        Canvas target565(16, 1, Layout::Rgb565), target8888(16, 1, Layout::Argb32);
        target565.fill(under565);
        target8888.fill(under8888);
        for (HDC target : {target565.hdc(), target8888.hdc()}) {
            ASSERT_TRUE(AlphaBlend(target, 0, 0, 16, 1, source.hdc(), 0, 0, 16, 1,
                                   perPixel(BYTE(constantAlpha))));
        }
        for (int i = 0; i < 16; ++i) {
            // The expectation starts from the pixel as the source canvas holds it, so it depends
            // on what AlphaBlend was really given.
            Channels s = of8888(source.at(i, 0));
            EXPECT_EQ(target565.at(i, 0), to565(over(s, of565(under565), constantAlpha)))
                << "5-6-5, constant alpha " << constantAlpha << ", alpha " << s.a;
            EXPECT_EQ(target8888.at(i, 0), to8888(over(s, of8888(under8888), constantAlpha)))
                << "32-bit, constant alpha " << constantAlpha << ", alpha " << s.a;
        }
    }
    // The ends of the ramp: nothing of a transparent pixel, all of an opaque one.
    Canvas target(16, 1, Layout::Rgb565);
    target.fill(under565);
    AlphaBlend(target.hdc(), 0, 0, 16, 1, source.hdc(), 0, 0, 16, 1, perPixel(255));
    // Alpha 0 with no colour adds nothing and keeps all of the target, so the exact 16-bit value
    // must come back.
    EXPECT_EQ(target.at(0, 0), under565);
    // The last pixel is (255, 128, 0), which narrows to 255 >> 3 = 31, 128 >> 2 = 32 and 0.
    EXPECT_EQ(target.at(15, 0), rgb565(31, 32, 0));
}

TEST(AlphaBlend, ConstantAlphaHalfOverBothTargetKinds) {
    TestDevice device;
    Canvas source565(8, 1, Layout::Rgb565), source8888(8, 1, Layout::Argb32);
    Canvas target565(8, 1, Layout::Rgb565), target8888(8, 1, Layout::Argb32);
    const uint32_t colours565[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x7BEF, 0x8410, 0x1234};
    for (int i = 0; i < 8; ++i) {
        source565.set(i, 0, colours565[i]);
        // Each target pixel takes the next colour in the list, so every source pixel meets a
        // different colour. Pixel 0 is white over black, which the last check uses.
        target565.set(i, 0, colours565[(i + 1) % 8]);
        // Without AC_SRC_ALPHA the source's alpha byte is not looked at.
        source8888.set(i, 0, 0x00FFFFFFu & (0x1F3F5F7Fu * uint32_t(i + 1)));
        target8888.set(i, 0, 0xFF000000u | (0x00FFFFFFu & (0x0A141E28u * uint32_t(8 - i))));
    }
    // The blend overwrites its target, and the expected values need the old pixels, so both
    // targets are copied before the calls.
    Canvas before565(8, 1, Layout::Rgb565), before8888(8, 1, Layout::Argb32);
    BitBlt(before565.hdc(), 0, 0, 8, 1, target565.hdc(), 0, 0, SRCCOPY);
    BitBlt(before8888.hdc(), 0, 0, 8, 1, target8888.hdc(), 0, 0, SRCCOPY);
    ASSERT_TRUE(
        AlphaBlend(target565.hdc(), 0, 0, 8, 1, source565.hdc(), 0, 0, 8, 1, constant(128)));
    ASSERT_TRUE(
        AlphaBlend(target8888.hdc(), 0, 0, 8, 1, source8888.hdc(), 0, 0, 8, 1, constant(128)));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(target565.at(i, 0),
                  to565(over(of565(source565.at(i, 0)), of565(before565.at(i, 0)), 128)))
            << "5-6-5 pixel " << i;
        // The stored alpha byte is zero. The expectation puts 255 in its place, because a blend
        // without per-pixel alpha must take the source as opaque.
        Channels opaqueSource = of8888(source8888.at(i, 0) | 0xFF000000u);
        EXPECT_EQ(target8888.at(i, 0), to8888(over(opaqueSource, of8888(before8888.at(i, 0)), 128)))
            << "32-bit pixel " << i;
    }
    // White halfway over black: 128 of 255 in every channel, narrowed.
    EXPECT_EQ(target565.at(0, 0), rgb565(16, 32, 16));
}

// ctest runs these tests a second time with WINCE_ROWS=plain: that run must not take the AVX2
// loops, or the build for other processors would go unchecked.
TEST(AlphaBlend, RowLoopsTakeTheBuildTheEnvironmentAsksFor) {
    // An unset variable gives a null pointer, which is tested before the string is built from it.
    // Any value other than "plain" leaves the AVX2 choice to the processor.
    const char* rows = getenv("WINCE_ROWS");
    bool plain = rows && std::string(rows) == "plain";
#if defined(__x86_64__)
    // The builtin with this feature name exists only for x86 targets, so it stands behind the
    // preprocessor check and other processors expect false.
    bool processorHasAvx2 = __builtin_cpu_supports("avx2");
#else
    bool processorHasAvx2 = false;
#endif
    EXPECT_EQ(wince::rows::useAvx2(), !plain && processorHasAvx2);
}

// The 5-6-5 loops against pixman's own general path, over pixels of every kind, including
// channels above their alpha.
TEST(AlphaBlend, FiveSixFiveLoopsAgreeWithPixman) {
    TestDevice device;
    // 257 is one more than a multiple of 16, so a loop that takes pixels in blocks of 8 or 16 also
    // has to handle a last odd pixel.
    const int width = 257, height = 3;
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    Canvas source32(width, height, Layout::Argb32), source16(width, height, Layout::Rgb565);
    Canvas under(width, height, Layout::Rgb565);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t value = random();
            // In each group of four pixels one is transparent, one is opaque and two have a random
            // alpha. The colour bits stay random for all of them, so even alpha 0 may carry
            // colour.
            int alpha = x % 4 == 0 ? 0 : x % 4 == 1 ? 255 : int(value >> 24);
            source32.set(x, y, uint32_t(alpha) << 24 | (value & 0xFFFFFF));
            source16.set(x, y, random() & 0xFFFF);
            under.set(x, y, random() & 0xFFFF);
        }
    }
    struct Case {
        Canvas& source;
        bool perPixelAlpha;
        int constantAlpha;
    } cases[] = {{source32, true, 255},  {source32, true, 200}, {source32, true, 1},
                 {source16, false, 128}, {source16, false, 1},  {source16, false, 254}};
    for (const Case& c : cases) {
        // The second canvas is never blended onto. It only gives pixmanOver565 the same starting
        // pixels that AlphaBlend gets.
        Canvas ours(width, height, Layout::Rgb565), theirs(width, height, Layout::Rgb565);
        BitBlt(ours.hdc(), 0, 0, width, height, under.hdc(), 0, 0, SRCCOPY);
        BitBlt(theirs.hdc(), 0, 0, width, height, under.hdc(), 0, 0, SRCCOPY);
        BLENDFUNCTION blend =
            c.perPixelAlpha ? perPixel(BYTE(c.constantAlpha)) : constant(BYTE(c.constantAlpha));
        ASSERT_TRUE(AlphaBlend(ours.hdc(), 0, 0, width, height, c.source.hdc(), 0, 0, width, height,
                               blend));
        std::vector<uint16_t> expected =
            pixmanOver565(c.source, c.perPixelAlpha, theirs, c.constantAlpha);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The match must be exact, with no tolerance for rounding. ASSERT stops at the
                // first wrong pixel, which avoids a message for every pixel after it.
                ASSERT_EQ(ours.at(x, y), expected[size_t(y * width + x)])
                    << (c.perPixelAlpha ? "per-pixel" : "constant") << " alpha " << c.constantAlpha
                    << " at " << x << "," << y << " source " << std::hex << c.source.at(x, y);
            }
        }
    }
}

// Skin images hold long runs of transparent and of opaque pixels, which the 5-6-5 loop takes
// apart from the rest; rows of such runs, of every length and against every row width, must
// still come out as pixman blends them. Near-transparent and near-opaque pixels, transparent
// pixels that carry colour and opaque ones under a constant alpha must not be mistaken for runs.
TEST(AlphaBlend, RunsOfTransparentAndOpaquePixelsAgreeWithPixman) {
    TestDevice device;
    const int height = 8;
    std::mt19937 random(11);
    // Each call draws a new colour, so a run shares its kind of alpha but not its pixels. Kinds 2
    // and 3 mask the colour so that no channel exceeds the alpha: at most 1 under alpha 1, and at
    // most 0xFE under alpha 0xFE.
    auto pixelOfKind = [&](int kind) -> uint32_t {
        uint32_t colour = random() & 0xFFFFFF;
        switch (kind) {
        case 0:
            return 0; // transparent
        case 1:
            return 0xFF000000 | colour; // opaque
        case 2:
            return 0x01000000 | (colour & 0x010101); // all but transparent
        case 3:
            return 0xFE000000 | (colour & 0xFEFEFE); // all but opaque
        case 4:
            return colour | 0x000001; // transparent with colour: bad premultiplication
        default:
            return random(); // anything, channels above alpha included
        }
    };
    // The widths lie below, at and just above 8 and 16, where a loop working in blocks changes
    // over to its remainder. The longer ones leave room for several runs in a row.
    for (int width : {1, 5, 7, 8, 9, 15, 16, 17, 31, 64, 203}) {
        Canvas source(width, height, Layout::Argb32), under(width, height, Layout::Rgb565);
        for (int y = 0; y < height; ++y) {
            // The outer loop has no step of its own: the inner loop moves x to the end of each
            // run.
            for (int x = 0; x < width;) {
                int kind = int(random() % 6), length = 1 + int(random() % 24);
                // A run is 1 to 24 pixels long and is cut off at the end of the row, so short rows
                // may hold a single kind.
                for (int end = std::min(width, x + length); x < end; ++x) {
                    source.set(x, y, pixelOfKind(kind));
                    under.set(x, y, random() & 0xFFFF);
                }
            }
        }
        // At 255 opaque pixels replace the target. At 254 the same pixels must let a little of it
        // through, so they can no longer be copied as they are. At 0 the target must stay
        // unchanged.
        for (int constantAlpha : {255, 254, 128, 1, 0}) {
            Canvas ours(width, height, Layout::Rgb565);
            // Each constant alpha starts from a fresh copy of the background. The background
            // itself is not written to, so pixman blends over the same pixels.
            BitBlt(ours.hdc(), 0, 0, width, height, under.hdc(), 0, 0, SRCCOPY);
            ASSERT_TRUE(AlphaBlend(ours.hdc(), 0, 0, width, height, source.hdc(), 0, 0, width,
                                   height, perPixel(BYTE(constantAlpha))));
            std::vector<uint16_t> expected = pixmanOver565(source, true, under, constantAlpha);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(ours.at(x, y), expected[size_t(y * width + x)])
                        << "width " << width << ", constant alpha " << constantAlpha << " at " << x
                        << "," << y << " source " << std::hex << source.at(x, y);
                }
            }
        }
    }
}

TEST(AlphaBlend, ScalesWhenTheSizesDiffer) {
    TestDevice device;
    Canvas source(2, 2, Layout::Argb32);
    source.set(0, 0, 0xFFFF0000);
    source.set(1, 0, 0x00000000);
    // This is half-covering green in premultiplied form. Over opaque black it gives 0xFF008000,
    // since the alpha is 128 + 127 = 255.
    source.set(0, 1, 0x80008000);
    source.set(1, 1, 0xFF0000FF);
    Canvas target(4, 4, Layout::Argb32);
    target.fill(0xFF000000);
    ASSERT_TRUE(AlphaBlend(target.hdc(), 0, 0, 4, 4, source.hdc(), 0, 0, 2, 2, perPixel(255)));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Doubling both sides makes each source pixel a 2 by 2 block, so target pixel (3, 1)
            // comes from source pixel (1, 0). The colours are not mixed across block edges.
            uint32_t expected =
                to8888(over(of8888(source.at(x / 2, y / 2)), of8888(0xFF000000), 255));
            EXPECT_EQ(target.at(x, y), expected) << x << "," << y;
        }
    }
}

// A scaled blend is the source stretched as StretchBlt stretches it, then blended. Sources one
// pixel across or as long as the target on a side (a skin strip's stretched middle) take a way
// of their own, so they are checked against that rule, clipped and not, at both kinds of alpha.
TEST(AlphaBlend, ScaledSourcesBlendAsTheirStretchedCopies) {
    TestDevice device;
    std::mt19937 random(3);
    Canvas wide(6, 5, Layout::Argb32), narrow(6, 5, Layout::Rgb565);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            uint32_t value = random();
            // The diagonals alternate between transparent, opaque and random pixels, so even a
            // source of one row or column contains more than one kind.
            wide.set(x, y, (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? value | 0xFF000000 : value);
            narrow.set(x, y, value & 0xFFFF);
        }
    }
    // The rectangles exclude their right and bottom edges, so {2, 0, 3, 5} is one column of five
    // pixels. Some targets reach outside the 24 by 12 canvas to bring in clipping.
    struct Case {
        const char* what;
        RECT target, source;
    } cases[] = {
        {"one column across", {3, 1, 20, 6}, {2, 0, 3, 5}},
        {"one row down", {1, 2, 7, 11}, {0, 2, 6, 3}},
        {"one pixel over an area", {4, 3, 11, 7}, {5, 4, 6, 5}},
        {"one column, clipped on three sides", {-3, -2, 30, 3}, {1, 0, 2, 5}},
        {"one row, clipped left and below", {-2, 9, 4, 20}, {0, 4, 6, 5}},
        {"both sides scaled", {2, 1, 13, 9}, {0, 0, 6, 5}},
    };
    for (Layout targetLayout : {Layout::Rgb565, Layout::Argb32}) {
        for (BLENDFUNCTION blend : {perPixel(255), perPixel(100), constant(128)}) {
            bool perPixelAlpha = blend.AlphaFormat == AC_SRC_ALPHA;
            const Canvas& source = perPixelAlpha ? wide : narrow;
            // The stretched copy has the same format as its source, so the stretch only picks
            // pixels and does not convert them.
            Layout sourceLayout = perPixelAlpha ? Layout::Argb32 : Layout::Rgb565;
            for (const Case& c : cases) {
                const int width = 24, height = 12;
                Canvas ours(width, height, targetLayout), theirs(width, height, targetLayout);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // Both canvases get the same random value, so any later difference comes
                        // from the blends.
                        uint32_t under = random() | 0xFF000000;
                        ours.set(x, y, under);
                        theirs.set(x, y, under);
                    }
                }
                const RECT& t = c.target;
                const RECT& s = c.source;
                int targetWidth = t.right - t.left, targetHeight = t.bottom - t.top;
                // The copy has the full size of the target rectangle, including what will be
                // clipped away. Scaling must follow the whole rectangle: clipping may hide pixels
                // but must not shift which source pixel lands where.
                Canvas stretched(targetWidth, targetHeight, sourceLayout);
                ASSERT_TRUE(StretchBlt(stretched.hdc(), 0, 0, targetWidth, targetHeight,
                                       source.hdc(), s.left, s.top, s.right - s.left,
                                       s.bottom - s.top, SRCCOPY));
                // Source and target sizes are equal here, so this blend does no scaling and can
                // serve as the reference.
                ASSERT_TRUE(AlphaBlend(theirs.hdc(), t.left, t.top, targetWidth, targetHeight,
                                       stretched.hdc(), 0, 0, targetWidth, targetHeight, blend));
                ASSERT_TRUE(AlphaBlend(ours.hdc(), t.left, t.top, targetWidth, targetHeight,
                                       source.hdc(), s.left, s.top, s.right - s.left,
                                       s.bottom - s.top, blend))
                    << c.what;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // The whole canvas is compared, so a write outside the target rectangle
                        // also fails the test.
                        ASSERT_EQ(ours.at(x, y), theirs.at(x, y))
                            << c.what << (perPixelAlpha ? ", per-pixel" : ", constant") << " alpha "
                            << int(blend.SourceConstantAlpha) << ", "
                            << (targetLayout == Layout::Rgb565 ? "5-6-5" : "32-bit")
                            << " target, at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(AlphaBlend, TargetIsClippedAndTheSourceMustLieInside) {
    TestDevice device;
    Canvas source(4, 4, Layout::Argb32), target(4, 4, Layout::Rgb565), plain(4, 4, Layout::Rgb565);
    source.fill(0xFFFFFFFF);
    // Partly off the target: only the part inside changes.
    ASSERT_TRUE(AlphaBlend(target.hdc(), 2, -2, 4, 4, source.hdc(), 0, 0, 4, 4, perPixel(255)));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The block covers columns 2 to 5 and rows -2 to 1. Only columns 2 and 3 of rows 0 and
            // 1 lie on the canvas, and the rest must stay 0.
            EXPECT_EQ(target.at(x, y), x >= 2 && y < 2 ? 0xFFFFu : 0u) << x << "," << y;
        }
    }
    // Unlike the target, a source rectangle is refused rather than clipped when it leaves its
    // bitmap. In the last case the source at (1, 1) and the 2 by 2 target at (0, 0) share pixel
    // (1, 1).
    struct Case {
        const char* what;
        int sourceX, sourceY, sourceWidth, sourceHeight;
        BLENDFUNCTION blend;
        HDC source;
    } refused[] = {
        {"source past the right edge", 1, 0, 4, 4, perPixel(255), source.hdc()},
        {"source above the top", 0, -1, 4, 4, perPixel(255), source.hdc()},
        {"negative source width", 4, 0, -4, 4, perPixel(255), source.hdc()},
        {"per-pixel alpha of 16 bits", 0, 0, 4, 4, perPixel(255), plain.hdc()},
        {"blend operation", 0, 0, 4, 4, {1, 0, 255, AC_SRC_ALPHA}, source.hdc()},
        {"onto itself, overlapping", 1, 1, 2, 2, constant(128), target.hdc()},
    };
    for (const Case& c : refused) {
        // The marker value shows that the refused call set the error itself and did not leave an
        // earlier one standing.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(AlphaBlend(target.hdc(), 0, 0, 2, 2, c.source, c.sourceX, c.sourceY,
                                c.sourceWidth, c.sourceHeight, c.blend))
            << c.what;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.what;
    }
    // Onto another part of the same bitmap is fine.
    EXPECT_TRUE(AlphaBlend(target.hdc(), 0, 0, 2, 2, target.hdc(), 2, 2, 2, 2, constant(128)));
}

TEST(AlphaBlend, MonochromeTakesPartAsBlackAndWhite) {
    TestDevice device;
    // Only the second bit is set, so pixel 0 must act as black and pixel 1 as white.
    MonoCanvas mask(2, 1);
    mask.setBit(1, 0, true);
    Canvas target(2, 1, Layout::Rgb565);
    target.fill(rgb565(0, 63, 0));
    ASSERT_TRUE(AlphaBlend(target.hdc(), 0, 0, 2, 1, mask.hdc(), 0, 0, 2, 1, constant(128)));
    // A monochrome source has no alpha, so both pixels are taken as opaque and the constant alpha
    // of 128 alone mixes them with the green.
    EXPECT_EQ(target.at(0, 0), to565(over(of8888(0xFF000000), of565(rgb565(0, 63, 0)), 128)));
    EXPECT_EQ(target.at(1, 0), to565(over(of8888(0xFFFFFFFF), of565(rgb565(0, 63, 0)), 128)));
    // Onto monochrome: the blend is worked out in colour, then the nearer of black and white.
    Canvas source(2, 1, Layout::Argb32);
    source.set(0, 0, 0xFFFFFFFF); // opaque white
    source.set(1, 0, 0x60606060); // a little white over black stays nearer black
    MonoCanvas mono(2, 1);
    ASSERT_TRUE(AlphaBlend(mono.hdc(), 0, 0, 2, 1, source.hdc(), 0, 0, 2, 1, perPixel(255)));
    EXPECT_TRUE(mono.bit(0, 0));
    // The blend over black gives 0x60 = 96 in each colour, which is less than half of 255.
    EXPECT_FALSE(mono.bit(1, 0));
}
