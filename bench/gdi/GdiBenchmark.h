// What the GDI benchmarks share: each figure is timed beside memcpy of the same bytes in the same
// run, and `ratio` is the operation's time over memcpy's.
#pragma once

#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace gdi_bench {

constexpr int frameWidth = 480, frameHeight = 640; // VGA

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

// A bitmap compatible with `like`, in its own DC, filled with one colour.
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

} // namespace gdi_bench
