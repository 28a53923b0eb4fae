// CreateBitmapFromImage: copies that keep the size, and rescaled copies with each filter.
#include "ImagingFixture.h"

#include <cmath>

using namespace wince::test;

namespace {

// Copies bitmaps through the factory, at their own size or another, and compares the result with
// values worked out from the source pixels. For most tests scaled makes the copy and reads it back
// as premultiplied ARGB, whatever format the source has, so expected colours of translucent pixels
// are already multiplied by alpha. The tests of format conversion and of refused arguments call
// the factory directly, since they need the copy itself or the error code.
class Scaling : public ImagingTest {
protected:
    // A copy of `bitmap` at the new size, read back as premultiplied ARGB.
    std::vector<uint32_t> scaled(IBitmapImage* bitmap, UINT width, UINT height,
                                 InterpolationHint hint, SIZE* size = nullptr) {
        ComPtr<IImage> image(imageOf(bitmap));
        IBitmapImage* copy = nullptr;
        EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), width, height, PixelFormat32bppPARGB,
                                                 hint, &copy),
                  S_OK);
        // The EXPECT above does not stop the test, so a failed copy returns no pixels here and
        // leaves the caller's size untouched.
        if (!copy) {
            return {};
        }
        ComPtr<IBitmapImage> owned(copy);
        if (size) {
            copy->GetSize(size);
        }
        return lockedPixels(copy, PixelFormat32bppPARGB);
    }
};

int red(uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
int green(uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
int blue(uint32_t pixel) {
    return pixel & 0xFF;
}

// Red grows to the right, green downwards; blue is constant.
std::vector<uint32_t> gradient(UINT width, UINT height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Dividing by width - 1 puts 0 in the first column and 255 in the last, so both sides
            // must be at least 2. Column 200 of 400 gets 127.8, rounded to 128.
            uint32_t r = uint32_t(std::lround(x * 255.0 / (width - 1)));
            uint32_t g = uint32_t(std::lround(y * 255.0 / (height - 1)));
            pixels[y * width + x] = 0xFF000000 | (r << 16) | (g << 8) | 0x40;
        }
    }
    return pixels;
}

TEST_F(Scaling, BicubicHalvesA400By77ImageTo200By38) {
    auto source = bitmapOf(400, 77, PixelFormat32bppPARGB, gradient(400, 77));
    SIZE size{};
    auto pixels = scaled(source.get(), 200, 38, InterpolationHintBicubic, &size);
    // The loops below index with a fixed row length of 200, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(size.cx, 200);
    ASSERT_EQ(size.cy, 38);
    // Away from the edges a smooth ramp stays a ramp: each target pixel takes the value at the
    // centre of the source area it covers.
    for (int y : {5, 19, 32}) {
        for (int x : {10, 100, 190}) {
            uint32_t pixel = pixels[y * 200 + x];
            // Pixel centres lie at half positions, hence the + 0.5 before scaling and the - 0.5
            // after. Target column 100 falls on source 200.5, where red is about 128.1.
            double sourceX = (x + 0.5) * 2.0 - 0.5;
            // The height ratio is 77 / 38, not 2: target row 19 falls on source 39.01, where green
            // is about 130.9. Using 2 would give row 38.5, and the error would grow further down.
            double sourceY = (y + 0.5) * 77.0 / 38.0 - 0.5;
            EXPECT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
            // The margin of 2 leaves room for the rounding of the source ramp to whole values and
            // for that of the rescaler.
            EXPECT_NEAR(red(pixel), sourceX * 255.0 / 399.0, 2.0) << x << "," << y;
            EXPECT_NEAR(green(pixel), sourceY * 255.0 / 76.0, 2.0) << x << "," << y;
            EXPECT_NEAR(blue(pixel), 0x40, 1.0) << x << "," << y;
        }
    }
}

TEST_F(Scaling, EveryFilterKeepsFlatTranslucentAreasExactAndPremultiplied) {
    // Opaque blue on the left, half-transparent red on the right.
    std::vector<uint32_t> pixels(40 * 20);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The red is straight colour under alpha 0x80, so the premultiplied copies must show it as
        // 0x80800000.
        pixels[i] = (i % 40) < 20 ? 0xFF0000FF : 0x80FF0000;
    }
    auto source = bitmapOf(40, 20, PixelFormat32bppARGB, pixels);
    struct Case {
        InterpolationHint hint;
        UINT width, height;
    } cases[] = {
        {InterpolationHintBicubic, 20, 10},  {InterpolationHintBicubic, 80, 40},
        {InterpolationHintBilinear, 20, 10}, {InterpolationHintDefault, 30, 15},
        {InterpolationHintAveraging, 10, 5}, {InterpolationHintNearestNeighbor, 13, 7},
    };
    for (const auto& c : cases) {
        auto result = scaled(source.get(), c.width, c.height, c.hint);
        ASSERT_EQ(result.size(), size_t(c.width) * c.height) << "hint " << c.hint;
        for (UINT y = 0; y < c.height; ++y) {
            // The outermost pixels lie deep inside areas 20 columns wide, out of the filters'
            // reach of the seam, so they must be exact. A filter that mixed in transparent pixels
            // from beyond the border would fail here.
            uint32_t left = result[y * c.width];
            uint32_t right = result[y * c.width + c.width - 1];
            EXPECT_EQ(left, 0xFF0000FFu) << "hint " << c.hint << " row " << y;
            EXPECT_EQ(right, 0x80800000u) << "hint " << c.hint << " row " << y;
        }
        // This pass includes the pixels at the seam, where the bicubic filter can overshoot and
        // leave a colour above its alpha.
        for (uint32_t pixel : result) {
            uint32_t alpha = pixel >> 24;
            ASSERT_TRUE(uint32_t(red(pixel)) <= alpha && uint32_t(green(pixel)) <= alpha &&
                        uint32_t(blue(pixel)) <= alpha)
                << std::hex << pixel << " hint " << c.hint;
        }
    }
}

TEST_F(Scaling, NearestNeighbourRepeatsPixels) {
    std::vector<uint32_t> pixels{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                 0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008};
    auto source = bitmapOf(4, 2, PixelFormat32bppARGB, pixels);
    auto result = scaled(source.get(), 8, 4, InterpolationHintNearestNeighbor);
    ASSERT_EQ(result.size(), 32u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each source pixel fills a 2 by 2 block: target 5,3 comes from source 2,1, which is
            // 0xFF000007. The pixels are opaque, so premultiplying does not alter them.
            EXPECT_EQ(result[y * 8 + x], pixels[(y / 2) * 4 + x / 2]) << x << "," << y;
        }
    }
}

TEST_F(Scaling, ASideOfZeroKeepsTheImagesOwn) {
    auto source = bitmapOf(30, 20, PixelFormat32bppARGB, gradient(30, 20));
    // A zero applies to its own side only and does not keep the proportions: 0 x 10 on a 30 x 20
    // image gives 30 x 10, not 15 x 10.
    struct Case {
        UINT width, height;
        LONG expectedWidth, expectedHeight;
    } cases[] = {{0, 0, 30, 20}, {0, 10, 30, 10}, {15, 0, 15, 20}};
    for (const auto& c : cases) {
        SIZE size{};
        scaled(source.get(), c.width, c.height, InterpolationHintBicubic, &size);
        EXPECT_EQ(size.cx, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.expectedHeight) << c.width << "x" << c.height;
    }
    // The two filters stand far apart, so equal results show that neither was applied.
    EXPECT_EQ(scaled(source.get(), 0, 0, InterpolationHintBicubic),
              scaled(source.get(), 0, 0, InterpolationHintNearestNeighbor))
        << "a copy of the same size is not filtered";
}

TEST_F(Scaling, CopiesConvertToTheRequestedFormat) {
    auto source = bitmapOf(2, 1, PixelFormat32bppARGB, {0xFF123456, 0x80FFFFFF});
    ComPtr<IImage> image(imageOf(source.get()));
    IBitmapImage* copy = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromImage(image.get(), 0, 0, PixelFormat16bppRGB565,
                                             InterpolationHintNearestNeighbor, &copy),
              S_OK);
    ComPtr<IBitmapImage> owned(copy);
    PixelFormatID format = 0;
    copy->GetPixelFormatID(&format);
    EXPECT_EQ(format, PixelFormat16bppRGB565);
    BitmapData data{};
    ASSERT_EQ(copy->LockBits(nullptr, ImageLockModeRead, PixelFormat16bppRGB565, &data), S_OK);
    // 0x12, 0x34 and 0x56 become 2, 13 and 10 in 5, 6 and 5 bits: 2 << 11 | 13 << 5 | 10 is
    // 0x11AA.
    EXPECT_EQ(static_cast<uint16_t*>(data.Scan0)[0], 0x11AA);
    // The format has no alpha, and the straight colour is kept as it is. White under alpha 0x80
    // stays white; the premultiplied value would have come out as a mid grey.
    EXPECT_EQ(static_cast<uint16_t*>(data.Scan0)[1], 0xFFFF);
    copy->UnlockBits(&data);
}

TEST_F(Scaling, RefusesWhatItCannotCopy) {
    auto source = bitmapOf(2, 2, PixelFormat32bppARGB, std::vector<uint32_t>(4, 0));
    ComPtr<IImage> image(imageOf(source.get()));
    // Starts as neither null nor an object, so the check after the first call shows that a refusal
    // clears it.
    IBitmapImage* copy = reinterpret_cast<IBitmapImage*>(0x1);
    EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), 4, 4, PixelFormat32bppARGB,
                                             InterpolationHint(7), &copy),
              E_INVALIDARG);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(factory->CreateBitmapFromImage(nullptr, 4, 4, PixelFormat32bppARGB,
                                             InterpolationHintDefault, &copy),
              E_INVALIDARG);
    // 400 million pixels need 1,600,000,000 bytes at four each. The arguments are well formed, so
    // the refusal speaks of memory and not of an invalid argument.
    EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), 20000, 20000, PixelFormat32bppARGB,
                                             InterpolationHintDefault, &copy),
              E_OUTOFMEMORY);
    // Source, size and hint are all acceptable here, so only the format can be the cause of the
    // refusal.
    EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), 4, 4, 0x00030803,
                                             InterpolationHintDefault, &copy),
              E_INVALIDARG);
}

} // namespace
