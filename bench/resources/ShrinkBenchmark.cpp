// The one-time shrink of the 21 skin files, ours and ImageMagick's, each timed as a whole process
// from spawning to its end, working on files on disk from decoding to the written PNG:
//   ours:     shrink_skin.exe, a device program that runs the system's rescaleImageFile on each
//             file (bicubic, halved), started as wmsim starts programs. It writes 8-bit RGBA
//             PNG files at deflate level 3 without row filters.
//   mogrify:  mogrify -filter Catrom -resize 50%, with ImageMagick's own PNG settings (zlib
//             level 7 and adaptive row filters, for its default quality of 75; it also picks the
//             colour type, palettes included), and once more with ours (-define
//             png:compression-level=3, png:compression-filter=0, png:color-type=6,
//             png:bit-depth=8).
// Both shrink on several threads, so the CPU time of each (all its threads) is given beside
// the time on the clock, and the bytes each wrote.
#include "bench/support/ChildProcess.h"
#include "platform/device/DeviceConfig.h"
#include "platform/base/PngCodec.h"
#include "resources/SkinPaths.h"
#include "sim/HeapTunables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using bench::ChildRun;
using bench::inheritedEnvironment;
using bench::runChild;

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
    wince::png::encodePngFromPremultiplied(pixels.data(), size.width, size.height, size.width, png,
                                           nullptr);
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

std::vector<std::string> skinFilesIn(const fs::path& folder) {
    std::vector<std::string> files;
    for (int i = 0; i < skinFileCount; ++i) {
        files.push_back((folder / hostName(i)).string());
    }
    return files;
}

uintmax_t bytesOf(const fs::path& folder) {
    uintmax_t bytes = 0;
    for (int i = 0; i < skinFileCount; ++i) {
        bytes += fs::file_size(folder / hostName(i));
    }
    return bytes;
}

// A scratch folder holding a small-screen device (its skin in \skin) and mogrify's folders.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "shrink-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        folder_ = pattern;
        fs::create_directories(device());
        std::string error;
        if (!wince::device::DeviceConfig{240, 320, 96, false}.save(device() / "device.json",
                                                                   &error)) {
            throw std::runtime_error(error);
        }
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path device() const { return folder_ / "device"; }
    fs::path operator/(const std::string& name) const { return folder_ / name; }

private:
    fs::path folder_;
};

ChildRun shrinkOnTheDevice(const Scratch& scratch) {
    fs::path build = HALTORA_BINARY_DIR;
    std::vector<std::string> environment = inheritedEnvironment();
    environment.push_back("WINCE_DEVICE=" + scratch.device().string());
    environment.push_back("WINCE_PROGRAM=\\shrink_skin.exe");
    environment.push_back("WINCE_PRESENTER=headless");
    environment.push_back("LD_LIBRARY_PATH=" + (build / "lib").string());
    environment.push_back(std::string("GLIBC_TUNABLES=") + wmsim::heapTunables);
    return runChild({SHRINK_SKIN, "\\skin"}, environment);
}

const std::vector<std::string> mogrifyDefaults = {"mogrify", "-filter", "Catrom", "-resize", "50%"};
const std::vector<std::string> mogrifyWithOurSettings = {"mogrify",
                                                         "-filter",
                                                         "Catrom",
                                                         "-resize",
                                                         "50%",
                                                         "-define",
                                                         "png:compression-level=3",
                                                         "-define",
                                                         "png:compression-filter=0",
                                                         "-define",
                                                         "png:color-type=6",
                                                         "-define",
                                                         "png:bit-depth=8"};

ChildRun shrinkWithMogrify(std::vector<std::string> command, const fs::path& folder) {
    for (auto& file : skinFilesIn(folder)) {
        command.push_back(file);
    }
    return runChild(command, inheritedEnvironment());
}

// Sums over the iterations of one process's shrinks.
struct Totals {
    double wall = 0, cpu = 0;
    uintmax_t bytes = 0;
    void add(const ChildRun& run, const fs::path& output) {
        wall += run.seconds;
        cpu += run.cpuSeconds;
        bytes = bytesOf(output);
    }
};

void BM_ShrinkSkinBesideMogrify(benchmark::State& state) {
    Scratch scratch;
    fs::path source = skinSource(scratch / "source");
    fs::path ours = scratch.device() / "skin", theirs = scratch / "mogrify",
             theirsMatched = scratch / "mogrify-matched";
    Totals haltora, mogrify, matched;
    for (auto _ : state) {
        copySkin(source, ours);
        copySkin(source, theirs);
        copySkin(source, theirsMatched);
        ChildRun mine = shrinkOnTheDevice(scratch);
        ChildRun imageMagick = shrinkWithMogrify(mogrifyDefaults, theirs);
        ChildRun imageMagickMatched = shrinkWithMogrify(mogrifyWithOurSettings, theirsMatched);
        if (mine.status != 0 || imageMagick.status != 0 || imageMagickMatched.status != 0) {
            state.SkipWithError("a shrink failed (is ImageMagick installed?)");
            return;
        }
        state.SetIterationTime(mine.seconds);
        haltora.add(mine, ours);
        mogrify.add(imageMagick, theirs);
        matched.add(imageMagickMatched, theirsMatched);
    }
    if (const char* keep = std::getenv("SHRINK_OUTPUT_DIR")) {
        fs::create_directories(keep);
        fs::copy(ours, keep, fs::copy_options::overwrite_existing);
    }
    double perIteration = 1000 / double(state.iterations());
    state.counters["haltora_ms"] = haltora.wall * perIteration;
    state.counters["mogrify_ms"] = mogrify.wall * perIteration;
    state.counters["mogrify_our_settings_ms"] = matched.wall * perIteration;
    state.counters["times_faster"] = mogrify.wall / haltora.wall;
    state.counters["times_faster_our_settings"] = matched.wall / haltora.wall;
    state.counters["haltora_cpu_ms"] = haltora.cpu * perIteration;
    state.counters["mogrify_cpu_ms"] = mogrify.cpu * perIteration;
    state.counters["mogrify_our_settings_cpu_ms"] = matched.cpu * perIteration;
    state.counters["haltora_KB"] = double(haltora.bytes) / 1024;
    state.counters["mogrify_KB"] = double(mogrify.bytes) / 1024;
    state.counters["mogrify_our_settings_KB"] = double(matched.bytes) / 1024;
    state.SetLabel(source.filename() == "png" ? "skin/png" : "generated files of the skin's sizes");
}

} // namespace

BENCHMARK(BM_ShrinkSkinBesideMogrify)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

BENCHMARK_MAIN();
