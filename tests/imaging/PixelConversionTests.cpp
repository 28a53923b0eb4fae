// Premultiplying and unpremultiplying every pair of alpha and colour value, through LockBits,
// against the exact rounded quotients.
#include "ImagingFixture.h"

#include <cstring>

using wince::test::ComPtr;
using wince::test::ImagingTest;

namespace {

constexpr UINT side = 256; // row: alpha, column: colour

class PixelConversions : public ImagingTest {
protected:
    // A 256 x 256 bitmap in `format` whose pixel (colour, alpha) holds that alpha with the
    // colour in red, half of it in green and its complement in blue.
    ComPtr<IBitmapImage> everyPair(PixelFormatID format) {
        IBitmapImage* bitmap = nullptr;
        EXPECT_EQ(factory->CreateNewBitmap(side, side, format, &bitmap), S_OK);
        BitmapData data{};
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, format, &data), S_OK);
        for (uint32_t alpha = 0; alpha < side; ++alpha) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) +
                                                    alpha * data.Stride);
            for (uint32_t c = 0; c < side; ++c) {
                row[c] = alpha << 24 | c << 16 | (c / 2) << 8 | (255 - c);
            }
        }
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        return ComPtr<IBitmapImage>(bitmap);
    }
};

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// Each pixel of everyPair's image as `expected` makes each of its channels under its alpha.
template <typename Expected>
void expectEveryPair(const std::vector<uint32_t>& pixels, Expected expected) {
    for (uint32_t alpha = 0; alpha < side; ++alpha) {
        for (uint32_t c = 0; c < side; ++c) {
            uint32_t pixel = pixels[alpha * side + c];
            ASSERT_EQ(pixel >> 24, alpha);
            ASSERT_EQ(channel(pixel, 16), expected(alpha, c)) << "alpha " << alpha << " red " << c;
            ASSERT_EQ(channel(pixel, 8), expected(alpha, c / 2))
                << "alpha " << alpha << " green " << c / 2;
            ASSERT_EQ(channel(pixel, 0), expected(alpha, 255 - c))
                << "alpha " << alpha << " blue " << 255 - c;
        }
    }
}

TEST_F(PixelConversions, PremultiplyingRoundsEveryProductToTheNearest) {
    auto bitmap = everyPair(PixelFormat32bppARGB);
    expectEveryPair(lockedPixels(bitmap.get(), PixelFormat32bppPARGB),
                    [](uint32_t alpha, uint32_t value) { return (value * alpha + 127) / 255; });
}

TEST_F(PixelConversions, UnpremultiplyingRoundsEveryQuotientToTheNearestAndSaturates) {
    auto bitmap = everyPair(PixelFormat32bppPARGB);
    // A colour above its alpha is no premultiplied value; it reads as full intensity.
    expectEveryPair(
        lockedPixels(bitmap.get(), PixelFormat32bppARGB), [](uint32_t alpha, uint32_t value) {
            return alpha == 0 ? 0 : std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha);
        });
}

} // namespace
