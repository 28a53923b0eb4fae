// The rescaler behind CreateBitmapFromImage: a convolution made one axis at a time matches
// pixman's two-dimensional one, and bands of rows made on threads give the pixels of one whole
// composite.
#include "ImagingFixture.h"

#include "platform/imaging/ImagingPrivate.h"

#include <gtest/gtest.h>

#include <pixman.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

using wince::imaging::scalePremultiplied;
using wince::imaging::scalePremultipliedInBands;

namespace {

// Hard edges, fine stripes and translucent patches, premultiplied: the content on which a
// misplaced tap or band shows.
std::vector<uint32_t> busyImage(UINT width, UINT height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Patches of 5 by 7 pixels, one in three of them translucent, so the alpha channel has
            // hard edges of its own.
            uint32_t alpha = ((x / 5 + y / 7) % 3 == 0) ? 0x60 : 0xFF;
            // Scaling by alpha / 255 keeps each channel within alpha. At x 3, y 0 alpha is 0x60,
            // red is 21 * 96 / 255 = 7 and green is 0x60, which gives 0x60076000.
            uint32_t red = (x * 7 + y * 3) % 256 * alpha / 255;
            uint32_t green = ((x / 3 + y) % 2 ? 0xFF : 0x00) * alpha / 255;
            // Divides by height - 1, so the image needs at least two rows.
            uint32_t blue = y * 255 / (height - 1) * alpha / 255;
            pixels[size_t(y) * width + x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return pixels;
}

// What pixman gives for the same filter in one composite with its two-dimensional kernel.
std::vector<uint32_t> onePassConvolution(const std::vector<uint32_t>& pixels, UINT width,
                                         UINT height, UINT newWidth, UINT newHeight,
                                         pixman_kernel_t reconstruct) {
    std::vector<uint32_t> scaled(size_t(newWidth) * newHeight);
    // pixman takes a non-const pointer but only reads the source. Neither image owns its pixels,
    // so both vectors must outlive the images.
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, int(width), int(height),
                                 const_cast<uint32_t*>(pixels.data()), int(width * 4));
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, int(newWidth), int(newHeight), scaled.data(), int(newWidth * 4));
    // The transform leads from target to source, hence old size over new: 200 to 100 gives 2, and
    // an enlargement gives less than 1.
    double scaleX = double(width) / newWidth, scaleY = double(height) / newHeight;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                                pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(source, &transform);
    // Taps that fall outside the image read the nearest edge pixel; without this they would read
    // transparent and fade the borders.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    // When shrinking, a target pixel covers several source pixels and a box averages over them.
    // When enlarging it covers less than one, so a single point is enough.
    auto sample = [](double scale) {
        return scale > 1 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
    };
    int count = 0;
    // The last two arguments are subsample bits: 4 gives 16 filter phases on each axis. A rescaler
    // using another number would place its taps differently and drift from this reference.
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY), reconstruct,
        reconstruct, sample(scaleX), sample(scaleY), 4, 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    // pixman_image_set_filter keeps its own copy of the parameters.
    free(parameters);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0,
                             int(newWidth), int(newHeight));
    pixman_image_unref(source);
    pixman_image_unref(target);
    return scaled;
}

int largestChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Channels are compared one by one as signed values, since an unsigned difference would
        // wrap. 0xFF102030 against 0xFF0E2031 gives 2.
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return largest;
}

struct Size {
    UINT width, height, newWidth, newHeight;
};

TEST(ScalingPasses, AxisByAxisGivesTheTwoDimensionalConvolutionWithinRounding) {
    // The kernel has to be the one that belongs to the hint, as the reference cannot work it out.
    // The sizes cover an exact half, ratios just above 2 (157 / 78 is about 2.013), an enlargement
    // and a reduction to about a third.
    struct Case {
        InterpolationHint hint;
        pixman_kernel_t reconstruct;
        Size size;
    } cases[] = {
        {InterpolationHintBicubic, PIXMAN_KERNEL_CUBIC, {200, 90, 100, 45}},
        {InterpolationHintBicubic, PIXMAN_KERNEL_CUBIC, {157, 77, 78, 38}},
        {InterpolationHintBicubic, PIXMAN_KERNEL_CUBIC, {40, 30, 97, 71}},
        {InterpolationHintAveraging, PIXMAN_KERNEL_BOX, {120, 64, 40, 21}},
    };
    for (const auto& c : cases) {
        const Size& s = c.size;
        auto pixels = busyImage(s.width, s.height);
        auto expected =
            onePassConvolution(pixels, s.width, s.height, s.newWidth, s.newHeight, c.reconstruct);
        auto actual =
            scalePremultiplied(pixels, s.width, s.height, s.newWidth, s.newHeight, c.hint);
        ASSERT_EQ(actual.size(), expected.size());
        int largest = 0;
        for (size_t i = 0; i < actual.size(); ++i) {
            // The one-pass result is not clamped to alpha; compare what clamping cannot change.
            uint32_t alpha = expected[i] >> 24;
            // Negative lobes of the cubic kernel can push a colour above its alpha next to an
            // edge. The loop lowers the three colour channels and leaves alpha alone: 0x60704020
            // becomes 0x60604020.
            uint32_t clamped = expected[i];
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t channel = (clamped >> shift) & 0xFF;
                clamped = (clamped & ~(0xFFu << shift)) | (std::min(channel, alpha) << shift);
            }
            largest = std::max(largest, largestChannelDifference(actual[i], clamped));
        }
        // Each pass rounds to 8 bits, where one pass rounds once.
        EXPECT_LE(largest, 2) << "hint " << c.hint << ", " << s.width << "x" << s.height << " to "
                              << s.newWidth << "x" << s.newHeight;
    }
}

TEST(ScalingPasses, BandsGiveThePixelsOfOneWholeComposite) {
    struct Case {
        InterpolationHint hint;
        Size size;
    } cases[] = {
        {InterpolationHintBicubic, {480, 640, 240, 320}},
        {InterpolationHintBicubic, {301, 157, 150, 78}},
        {InterpolationHintBicubic, {64, 37, 150, 90}},
        {InterpolationHintBicubic, {90, 200, 90, 100}}, // the width is kept: one pass
        {InterpolationHintAveraging, {250, 120, 83, 40}},
        {InterpolationHintBilinear, {250, 120, 83, 40}},
        {InterpolationHintNearestNeighbor, {50, 40, 123, 97}},
    };
    for (const auto& c : cases) {
        const Size& s = c.size;
        auto pixels = busyImage(s.width, s.height);
        // One band is the whole composite that the others are measured against.
        auto whole = scalePremultipliedInBands(pixels, s.width, s.height, s.newWidth, s.newHeight,
                                               c.hint, 1);
        // The last count can exceed the number of target rows: the 83 x 40 targets are asked for
        // 83 bands, so a band that would get no rows has to be handled.
        for (unsigned bands : {2u, 3u, 7u, std::min(s.newWidth, 100u)}) {
            auto banded = scalePremultipliedInBands(pixels, s.width, s.height, s.newWidth,
                                                    s.newHeight, c.hint, bands);
            ASSERT_EQ(banded.size(), whole.size());
            size_t firstDifference = 0;
            // Stops at the first differing pixel, or at the size if there is none. No tolerance is
            // given here: a band must sample at exactly the positions the whole composite uses for
            // its rows.
            while (firstDifference < whole.size() &&
                   banded[firstDifference] == whole[firstDifference]) {
                ++firstDifference;
            }
            EXPECT_EQ(firstDifference, whole.size())
                << "hint " << c.hint << ", " << s.width << "x" << s.height << " to " << s.newWidth
                << "x" << s.newHeight << " in " << bands << " bands differs first at "
                << firstDifference % s.newWidth << "," << firstDifference / s.newWidth;
        }
    }
}

// The workers that make bands belong to the process that started them: a child made by fork
// has none of them, and rescales all the same.
TEST(ScalingPassesDeathTest, AChildMadeByForkRescalesWithoutTheParentsWorkers) {
    auto pixels = busyImage(480, 640);
    // The parent rescales first, so any workers it starts exist before the fork, and its result is
    // what the child must reproduce.
    auto inParent = scalePremultiplied(pixels, 480, 640, 240, 320, InterpolationHintBicubic);
    ::testing::FLAGS_gtest_death_test_style = "fast"; // a plain fork of this process
    // The child exits with 0 only if its pixels equal the parent's. If it hangs, the alarm ends it
    // by a signal, which is no exit code and so fails the test instead of blocking the run.
    EXPECT_EXIT(
        {
            alarm(10); // waiting for workers that are not there ends here
            auto inChild = scalePremultiplied(pixels, 480, 640, 240, 320, InterpolationHintBicubic);
            std::exit(inChild == inParent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Hands raw 32-bit values to the factory as premultiplied pixels, even ones whose colour exceeds
// alpha, and returns the rescaled copy at half the width and height.
class PremultipliedSources : public wince::test::ImagingTest {
protected:
    std::vector<uint32_t> halved(const std::vector<uint32_t>& premultiplied, UINT width,
                                 UINT height, InterpolationHint hint) {
        IBitmapImage* bitmap = nullptr;
        EXPECT_EQ(factory->CreateNewBitmap(width, height, PixelFormat32bppPARGB, &bitmap), S_OK);
        wince::test::ComPtr<IBitmapImage> source(bitmap);
        BitmapData data{};
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data),
                  S_OK);
        memcpy(data.Scan0, premultiplied.data(), premultiplied.size() * 4); // stride is width * 4
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        wince::test::ComPtr<IImage> image(imageOf(bitmap));
        IBitmapImage* copy = nullptr;
        EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), width / 2, height / 2,
                                                 PixelFormat32bppPARGB, hint, &copy),
                  S_OK);
        wince::test::ComPtr<IBitmapImage> owned(copy);
        // EXPECT_EQ records a failure without leaving the function, so a missing copy must be
        // caught here before it is read.
        return copy ? lockedPixels(copy, PixelFormat32bppPARGB) : std::vector<uint32_t>{};
    }
};

// Such pixels are no premultiplied values; read as straight ARGB they saturate, so a copy
// scales them as if each colour were lowered to its alpha.
TEST_F(PremultipliedSources, ColourAboveAlphaIsScaledAsIfLoweredToIt) {
    const UINT width = 48, height = 32;
    std::vector<uint32_t> overflowing(size_t(width) * height), lowered(overflowing.size());
    for (size_t i = 0; i < overflowing.size(); ++i) {
        // Alpha runs through 0, 40, ... 240, so red at 0xFF is always above it, while blue at 0x30
        // is above it only for 0 and 40. Pixel 1 is 0x28FF0130 and is lowered to 0x28280128.
        uint32_t alpha = (i % 7) * 40;
        overflowing[i] = alpha << 24 | 0xFF << 16 | uint32_t(i % 251) << 8 | 0x30;
        auto lower = [alpha](uint32_t c) { return std::min(c, alpha); };
        lowered[i] = alpha << 24 | lower(0xFF) << 16 | lower(uint32_t(i % 251)) << 8 | lower(0x30);
    }
    // Both inputs take the same path through the factory, so the results must be equal exactly,
    // not merely close.
    for (auto hint : {InterpolationHintBicubic, InterpolationHintBilinear}) {
        EXPECT_EQ(halved(overflowing, width, height, hint), halved(lowered, width, height, hint))
            << "hint " << hint;
    }
}

} // namespace
