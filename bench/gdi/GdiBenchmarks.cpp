// GDI speed on the paths a frame takes, each figure beside memcpy of the same bytes measured in
// the same run: `ratio` is the operation's time over memcpy's.
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int frameWidth = 480, frameHeight = 640; // VGA
constexpr int imageWidth = 400, imageHeight = 77;  // a slider's strip of the skin

using Clock = std::chrono::steady_clock;

// Times the operation and a memcpy of `bytes` in turn, so that both see the same machine state.
template <typename Operation>
void measure(benchmark::State& state, size_t bytes, Operation operation) {
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    double operationSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        operation();
        auto middle = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        auto end = Clock::now();
        double seconds = std::chrono::duration<double>(middle - start).count();
        operationSeconds += seconds;
        copySeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(seconds);
    }
    double iterations = double(state.iterations());
    state.counters["memcpy_us"] = copySeconds / iterations * 1e6;
    state.counters["ratio"] = operationSeconds / copySeconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

struct MemoryDC {
    MemoryDC(HDC like, int width, int height) {
        hdc = CreateCompatibleDC(like);
        bitmap = CreateCompatibleBitmap(like, width, height);
        SelectObject(hdc, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(RGB(90, 140, 200));
        FillRect(hdc, &all, brush);
        DeleteObject(brush);
    }
    ~MemoryDC() {
        DeleteDC(hdc);
        DeleteObject(bitmap);
    }
    HDC hdc;
    HBITMAP bitmap;
};

// A premultiplied image with every level of alpha along its rows.
HBITMAP premultipliedImage() {
    std::vector<uint32_t> pixels(size_t(imageWidth) * imageHeight);
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            uint32_t alpha = uint32_t((x + y) * 255 / (imageWidth + imageHeight - 2));
            uint32_t r = 250 * alpha / 255, g = 120 * alpha / 255, b = 30 * alpha / 255;
            pixels[size_t(y) * imageWidth + x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    }
    return CreateBitmap(imageWidth, imageHeight, 1, 32, pixels.data());
}

void FrameCopyThroughBitBlt(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC frame(screen, frameWidth, frameHeight);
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
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    measure(state, size_t(imageWidth) * imageHeight * 4, [&] {
        AlphaBlend(target.hdc, 40, 100, imageWidth, imageHeight, imageDC, 0, 0, imageWidth,
                   imageHeight, blend);
    });
    DeleteDC(imageDC);
    DeleteObject(image);
    wince::gdi::releaseScreenDC(screen);
}

void ConstantAlphaFadeOfAFrame(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC target(screen, frameWidth, frameHeight), source(screen, frameWidth, frameHeight);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    measure(state, size_t(frameWidth) * frameHeight * 2, [&] {
        AlphaBlend(target.hdc, 0, 0, frameWidth, frameHeight, source.hdc, 0, 0, frameWidth,
                   frameHeight, blend);
    });
    wince::gdi::releaseScreenDC(screen);
}

} // namespace

BENCHMARK(FrameCopyThroughBitBlt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PremultipliedBlendOnto565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ConstantAlphaFadeOfAFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
