// GDI speed on the paths a frame takes, on made-up pixels: a whole frame copied, a premultiplied
// ramp of every alpha level blended and a frame faded by a constant alpha.
#include "GdiBenchmark.h"
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <vector>

using namespace gdi_bench;

namespace {

constexpr int imageWidth = 400, imageHeight = 77; // a slider's strip of the skin

// A premultiplied image with every level of alpha along its rows.
HBITMAP premultipliedImage() {
    std::vector<uint32_t> pixels(size_t(imageWidth) * imageHeight);
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            // The divisor is the largest x + y, 399 + 76 = 475, so alpha runs from 0 in the
            // top-left corner to exactly 255 in the bottom-right one.
            uint32_t alpha = uint32_t((x + y) * 255 / (imageWidth + imageHeight - 2));
            // Scaling by alpha keeps each channel no larger than alpha, as AC_SRC_ALPHA requires:
            // alpha 128 gives 125, 60 and 15, packed as 0x807D3C0F.
            uint32_t r = 250 * alpha / 255, g = 120 * alpha / 255, b = 30 * alpha / 255;
            pixels[size_t(y) * imageWidth + x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    }
    // CreateBitmap copies the pixels, so the vector may go at return; the caller must delete the
    // bitmap.
    return CreateBitmap(imageWidth, imageHeight, 1, 32, pixels.data());
}

void FrameCopyThroughBitBlt(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC frame(screen, frameWidth, frameHeight);
    // The memcpy beside it moves 480 x 640 pixels at two bytes each, 614,400 bytes.
    measure(state, size_t(frameWidth) * frameHeight * 2,
            [&] { BitBlt(screen, 0, 0, frameWidth, frameHeight, frame.hdc, 0, 0, SRCCOPY); });
    wince::gdi::releaseScreenDC(screen);
}

void PremultipliedBlendOnto565(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC target(screen, frameWidth, frameHeight);
    HDC imageDC = CreateCompatibleDC(nullptr);
    HBITMAP image = premultipliedImage();
    SelectObject(imageDC, image);
    // A constant alpha of 255 leaves the per-pixel alpha as the only weight.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Bytes are counted at the source's four per pixel, 123,200 in all. The strip ends at x 440
    // and y 177, inside the frame, so no part is clipped.
    measure(state, size_t(imageWidth) * imageHeight * 4, [&] {
        AlphaBlend(target.hdc, 40, 100, imageWidth, imageHeight, imageDC, 0, 0, imageWidth,
                   imageHeight, blend);
    });
    // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
    DeleteDC(imageDC);
    DeleteObject(image);
    wince::gdi::releaseScreenDC(screen);
}

void ConstantAlphaFadeOfAFrame(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC target(screen, frameWidth, frameHeight), source(screen, frameWidth, frameHeight);
    // Without AC_SRC_ALPHA the 128 weighs every pixel alike, about half source and half target.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    measure(state, size_t(frameWidth) * frameHeight * 2, [&] {
        AlphaBlend(target.hdc, 0, 0, frameWidth, frameHeight, source.hdc, 0, 0, frameWidth,
                   frameHeight, blend);
    });
    wince::gdi::releaseScreenDC(screen);
}

} // namespace

// Manual time makes the reported figure the operation's alone, as measure() passes it, without the
// memcpy.
BENCHMARK(FrameCopyThroughBitBlt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PremultipliedBlendOnto565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ConstantAlphaFadeOfAFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
