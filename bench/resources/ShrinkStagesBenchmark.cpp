// Where the one-time shrink of the committed skin spends its time: each stage of the platform's
// Imaging work on all 21 files, beside a copy of the same pixels (the memory floor).
#include "platform/imaging/ImagingPrivate.h"
#include "platform/base/PngCodec.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using namespace wince::imaging;
using namespace wince::png;

namespace {

// One skin file in each form the stages start from: the encoded bytes for decoding, the full-size
// pixels for copying and scaling, and the halved pixels for encoding.
struct SkinImage {
    std::vector<uint8_t> png;
    DecodedImage decoded;
    UINT halfWidth = 0, halfHeight = 0;
    std::vector<uint32_t> halved;
};

std::vector<SkinImage> loadSkin() {
    std::vector<SkinImage> skin;
    for (const auto& entry :
         fs::directory_iterator(fs::path(HALTORA_SOURCE_DIR) / "skin" / "png")) {
        std::ifstream file(entry.path(), std::ios::binary);
        SkinImage image;
        image.png.assign(std::istreambuf_iterator<char>(file), {});
        // A file that does not decode is left out of the list, so the "files" counter tells how
        // many images were really measured.
        if (!decodePng(image.png.data(), image.png.size(), image.decoded, nullptr)) {
            continue;
        }
        // Integer division rounds down, so a side of 15 becomes 7; max keeps a side of 1 from
        // becoming 0.
        image.halfWidth = std::max<UINT>(1, image.decoded.width / 2);
        image.halfHeight = std::max<UINT>(1, image.decoded.height / 2);
        image.halved =
            scalePremultiplied(image.decoded.pixels, image.decoded.width, image.decoded.height,
                               image.halfWidth, image.halfHeight, InterpolationHintBicubic);
        skin.push_back(std::move(image));
    }
    return skin;
}

// The static local loads the files at the first call, and later calls return the same images, so
// the benchmarks of one run work on identical input.
const std::vector<SkinImage>& skin() {
    static const std::vector<SkinImage> images = loadSkin();
    return images;
}

// Called after the timing loop, so its own pass is not timed. The figures are totals of one pass
// over the skin, whatever the number of iterations, and count full-size pixels even for the
// encoding of the halves, so that the stages can be compared per source pixel.
void countPixels(benchmark::State& state) {
    int64_t pixels = 0;
    for (const auto& image : skin()) {
        pixels += int64_t(image.decoded.pixels.size());
    }
    state.counters["files"] = double(skin().size());
    state.counters["source_pixels"] = double(pixels);
}

void BM_CopyPixels(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& image : skin()) {
            // The buffer is new for each image, so the time includes its allocation and zero fill
            // as well as the memcpy of four bytes a pixel.
            std::vector<uint32_t> copy(image.decoded.pixels.size());
            memcpy(copy.data(), image.decoded.pixels.data(), copy.size() * 4);
            // Nobody reads the copy; without this the compiler could drop it.
            benchmark::DoNotOptimize(copy.data());
        }
    }
    countPixels(state);
}

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& image : skin()) {
            // A fresh target for each file, so no decode can reuse the buffer of the one before.
            DecodedImage decoded;
            benchmark::DoNotOptimize(
                decodePng(image.png.data(), image.png.size(), decoded, nullptr));
        }
    }
    countPixels(state);
}

void BM_ScaleBicubicToHalf(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& image : skin()) {
            auto halved =
                scalePremultiplied(image.decoded.pixels, image.decoded.width, image.decoded.height,
                                   image.halfWidth, image.halfHeight, InterpolationHintBicubic);
            benchmark::DoNotOptimize(halved.data());
        }
    }
    countPixels(state);
}

// Decoding from memory and the bicubic copy, through the factory as the system calls it.
void BM_FactoryDecodeAndHalve(benchmark::State& state) {
    // COM and the factory are set up before the loop and torn down after it, so neither is part of
    // the time.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                     reinterpret_cast<void**>(&factory));
    for (auto _ : state) {
        for (const auto& image : skin()) {
            IImage* decoded = nullptr;
            IBitmapImage* halved = nullptr;
            factory->CreateImageFromBuffer(image.png.data(), UINT(image.png.size()),
                                           BufferDisposalFlagNone, &decoded);
            factory->CreateBitmapFromImage(decoded, image.halfWidth, image.halfHeight,
                                           PixelFormat32bppPARGB, InterpolationHintBicubic,
                                           &halved);
            // Both objects are released within the iteration, so freeing them is timed and memory
            // does not grow with the iterations.
            halved->Release();
            decoded->Release();
        }
    }
    // The factory has to go first, as CoUninitialize closes COM for this thread.
    factory->Release();
    CoUninitialize();
    countPixels(state);
}

void BM_EncodeHalf(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        // Starting again from 0 makes png_bytes the size of one pass over the skin and not a sum
        // that grows with the iterations.
        bytes = 0;
        for (const auto& image : skin()) {
            std::vector<uint8_t> png;
            encodePngFromPremultiplied(image.halved.data(), image.halfWidth, image.halfHeight,
                                       image.halfWidth, png, nullptr);
            bytes += png.size();
        }
    }
    countPixels(state);
    state.counters["png_bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_CopyPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBicubicToHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoryDecodeAndHalve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHalf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
