// The one-time shrink of the 21 skin files (rescaleImageFile at factor 0.5), beside ImageMagick
// shrinking copies of the same files with the same kind of filter in one process:
//   mogrify -filter Catrom -resize 50% <the 21 files>
// Both work on files on disk, from decoding to the written PNG. Besides the times on the clock,
// the CPU time of each (all threads) is reported, since both shrink on several threads.
#include "platform/device/TestDevice.h"
#include "platform/imaging/PngCodec.h"
#include "resources/ImageFiles.h"
#include "resources/SkinPaths.h"
#include "shell/ToolkitState.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern char** environ;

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

// CPU time of this process, all its threads together.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// What one shrink of the 21 files took: time on the clock, and CPU time of every thread.
struct Cost {
    double wall = 0, cpu = 0;
    Cost& operator+=(const Cost& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// mogrify is started directly, without a shell, and its CPU time is its own (ImageMagick
// resizes on several threads, as our scaling does).
bool shrinkWithMogrify(const fs::path& folder, Cost& cost) {
    std::vector<std::string> arguments{"mogrify", "-filter", "Catrom", "-resize", "50%"};
    for (int i = 0; i < skinFileCount; ++i) {
        arguments.push_back((folder / hostName(i)).string());
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "mogrify", nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return false;
    }
    cost = {secondsSince(start), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Cost shrinkOnTheDevice() {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = processCpuSeconds();
    for (int i = 0; i < skinFileCount; ++i) {
        rescaleImageFile(u"\\skin\\" + std::u16string(skinFiles[i].fileName));
    }
    return {secondsSince(start), processCpuSeconds() - cpuStart};
}

// With SHRINK_OUTPUT_DIR set, the files the device shrank are copied there to be looked at.
void keepOutput(const fs::path& shrunk) {
    if (const char* folder = std::getenv("SHRINK_OUTPUT_DIR")) {
        fs::create_directories(folder);
        fs::copy(shrunk, folder,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
}

void BM_ShrinkSkinBesideMogrify(benchmark::State& state) {
    wince::test::TestDevice device;
    toolkit.scaleFactor = 0.5;
    fs::path scratch = device.root().parent_path() / "bench";
    fs::path source = skinSource(scratch);
    Cost ours, mogrify;
    for (auto _ : state) {
        copySkin(source, device.hostPath(u"\\skin"));
        copySkin(source, scratch / "mogrify");
        Cost mine = shrinkOnTheDevice();
        Cost theirs;
        if (!shrinkWithMogrify(scratch / "mogrify", theirs)) {
            state.SkipWithError("mogrify failed (is ImageMagick installed?)");
            return;
        }
        state.SetIterationTime(mine.wall);
        ours += mine;
        mogrify += theirs;
    }
    keepOutput(device.hostPath(u"\\skin"));
    double perIteration = 1000 / double(state.iterations());
    state.counters["haltora_ms"] = ours.wall * perIteration;
    state.counters["mogrify_ms"] = mogrify.wall * perIteration;
    state.counters["times_faster"] = mogrify.wall / ours.wall;
    state.counters["haltora_cpu_ms"] = ours.cpu * perIteration;
    state.counters["mogrify_cpu_ms"] = mogrify.cpu * perIteration;
    state.SetLabel(source.filename() == "png" ? "skin/png" : "generated files of the skin's sizes");
}

} // namespace

BENCHMARK(BM_ShrinkSkinBesideMogrify)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
