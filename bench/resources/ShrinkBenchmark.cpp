// The one-time shrink of the 21 skin files (rescaleImageFile at factor 0.5), beside ImageMagick
// shrinking copies of the same files with the same kind of filter in one process:
//   mogrify -filter Catrom -resize 50% <the 21 files>
// Both work on files on disk, from decoding to the written PNG.
#include "platform/device/TestDevice.h"
#include "platform/imaging/PngCodec.h"
#include "resources/ImageFiles.h"
#include "resources/SkinPaths.h"
#include "shell/ToolkitState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sizes of the skin drawn for a 480-pixel screen, used while the real files are not there.
struct GeneratedSize {
    uint32_t width, height;
};
constexpr GeneratedSize generatedSizes[skinFileCount] = {
    {480, 64}, {480, 32},  {1544, 70}, {760, 70}, {800, 70}, {980, 60},  {360, 60},
    {440, 70}, {480, 90},  {40, 40},   {40, 40},  {60, 60},  {480, 90},  {480, 90},
    {480, 2},  {440, 300}, {480, 640}, {280, 60}, {120, 60}, {1600, 77}, {152, 76},
};

std::string hostName(int index) {
    std::u16string name = skinFiles[index].fileName;
    return std::string(name.begin(), name.end());
}

// A soft gradient with a rounded alpha edge, so the encoder has real work to do.
std::vector<uint8_t> generatedPng(GeneratedSize size) {
    std::vector<uint32_t> pixels(size_t(size.width) * size.height);
    for (uint32_t y = 0; y < size.height; ++y) {
        for (uint32_t x = 0; x < size.width; ++x) {
            uint32_t alpha = (x < 4 || y < 2) ? 0x80 : 0xFF;
            uint32_t red = (x * 255 / size.width) * alpha / 255;
            uint32_t green = (y * 255 / size.height) * alpha / 255;
            uint32_t blue = ((x ^ y) & 0x3F) * alpha / 255;
            pixels[size_t(y) * size.width + x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    std::vector<uint8_t> png;
    wince::imaging::encodePngFromPremultiplied(pixels.data(), size.width, size.height, size.width,
                                               png, nullptr);
    return png;
}

// The committed skin when it is complete, otherwise generated files of the skin's sizes.
fs::path skinSource(const fs::path& scratch) {
    fs::path committed = fs::path(HALTORA_SOURCE_DIR) / "skin" / "png";
    bool complete = true;
    for (int i = 0; i < skinFileCount; ++i) {
        complete = complete && fs::exists(committed / hostName(i));
    }
    if (complete) {
        return committed;
    }
    fs::path generated = scratch / "generated";
    fs::create_directories(generated);
    for (int i = 0; i < skinFileCount; ++i) {
        std::vector<uint8_t> png = generatedPng(generatedSizes[i]);
        std::ofstream(generated / hostName(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    return generated;
}

void copySkin(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (int i = 0; i < skinFileCount; ++i) {
        fs::copy_file(from / hostName(i), to / hostName(i), fs::copy_options::overwrite_existing);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double shrinkWithMogrify(const fs::path& folder) {
    std::string command = "mogrify -filter Catrom -resize 50%";
    for (int i = 0; i < skinFileCount; ++i) {
        command += " '" + (folder / hostName(i)).string() + "'";
    }
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = secondsSince(start);
    return status == 0 ? seconds : -1.0;
}

double shrinkOnTheDevice() {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < skinFileCount; ++i) {
        rescaleImageFile(u"\\skin\\" + std::u16string(skinFiles[i].fileName));
    }
    return secondsSince(start);
}

void BM_ShrinkSkinBesideMogrify(benchmark::State& state) {
    wince::test::TestDevice device;
    toolkit.scaleFactor = 0.5;
    fs::path scratch = device.root().parent_path() / "bench";
    fs::path source = skinSource(scratch);
    double ours = 0, mogrify = 0;
    for (auto _ : state) {
        copySkin(source, device.hostPath(u"\\skin"));
        copySkin(source, scratch / "mogrify");
        double seconds = shrinkOnTheDevice();
        double theirs = shrinkWithMogrify(scratch / "mogrify");
        if (theirs < 0) {
            state.SkipWithError("mogrify failed (is ImageMagick installed?)");
            return;
        }
        state.SetIterationTime(seconds);
        ours += seconds;
        mogrify += theirs;
    }
    double iterations = double(state.iterations());
    state.counters["haltora_ms"] = ours / iterations * 1000;
    state.counters["mogrify_ms"] = mogrify / iterations * 1000;
    state.counters["times_faster"] = mogrify / ours;
    state.SetLabel(source.filename() == "png" ? "skin/png" : "generated files of the skin's sizes");
}

} // namespace

BENCHMARK(BM_ShrinkSkinBesideMogrify)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
