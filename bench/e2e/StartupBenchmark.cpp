// The headless start of the installed program, from spawning the process to its first frame on
// the screen, beside the floor process (startup_floor: one skin image decoded with libpng, one
// caption ordered, shaped and drawn with FriBidi, HarfBuzz and FreeType) run whole in the same
// iterations, and the peak memory of both
// (ru_maxrss). The program is started as wmsim starts it (its environment, heap settings
// included) and, in the same iterations, through `wmsim power` itself, whose own share of that
// start is reported (wmsim_share: the part of the start through wmsim that the direct start
// does not take).
//
// The device tells the first frame through WINCE_FIRST_FRAME_FD: a byte on a pipe once the
// program first falls idle, its page drawn. The script is empty, so the run then ends at once:
// the virtual clock jumps the 10 s of idle and the program is ended (exit code 124). The whole
// run, to the process's end, is reported beside (run_ms, run_x_floor).
//
//   vga:          480 x 640, scale 1.0; the skin is used as installed (it is never shrunk)
//   qvga:         240 x 320, the skin already shrunk by an earlier start
//   qvga_shrink:  240 x 320, each run starting from the full-size skin without the marker file,
//                 so that it shrinks the 21 files first
//
// Beside them, the peak memory of a run that plays a script of ten million commands, against
// the same run with the empty script as its floor: the device reads a script as it plays it.
#include "bench/support/ChildProcess.h"
#include "sim/HeapTunables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

const fs::path buildFolder = HALTORA_BINARY_DIR;
const fs::path packageSkin = buildFolder / "package" / "resources" / "VGA";
const fs::path floorImage = packageSkin / "btn_common_slider.png"; // the page's largest
const fs::path floorFont = packageSkin / "HelveticaNeue LT 35 Thin.ttf";
constexpr int idleEnd = 124;

void wmsim(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(buildFolder / "bin" / "wmsim").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (runChild(command, inheritedEnvironment()).status != 0) {
        throw std::runtime_error("wmsim " + arguments.front() + " failed");
    }
}

// A device made by wmsim with the package installed, whose power program is started directly
// with the environment wmsim gives it.
class BenchDevice {
public:
    explicit BenchDevice(const std::string& screen) {
        std::string pattern = (fs::temp_directory_path() / "startup-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        folder_ = pattern;
        root_ = folder_ / "device";
        wmsim({"create", root_.string(), "--screen", screen});
        wmsim({"install", root_.string(), (buildFolder / "package").string()});
        std::ofstream(folder_ / "empty.txt") << "# nothing: the run ends when the program idles\n";
        fs::permissions(program(), fs::perms::owner_exec, fs::perm_options::add);
    }
    ~BenchDevice() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    const fs::path& folder() const { return folder_; }

    // The program started directly with the environment wmsim gives it.
    ChildRun start(const std::string& script = "empty.txt") const {
        std::vector<std::string> environment = inheritedEnvironment();
        environment.push_back(std::string("GLIBC_TUNABLES=") + wmsim::heapTunables);
        environment.push_back("WINCE_DEVICE=" + root_.string());
        environment.push_back("WINCE_PROGRAM=\\Windows\\PowerOffWarning.exe");
        environment.push_back("WINCE_PRESENTER=headless");
        environment.push_back("WINCE_SCRIPT=" + (folder_ / script).string());
        environment.push_back("WINCE_LOG=" + (folder_ / "events.jsonl").string());
        environment.push_back("LD_LIBRARY_PATH=" + (buildFolder / "lib").string());
        return runChild({program().string()}, environment, true);
    }

    // The same start through `wmsim power`, which reads the shortcut and starts the program.
    ChildRun startThroughWmsim() const {
        return runChild({(buildFolder / "bin" / "wmsim").string(), "power", root_.string(),
                         "--headless", "--script", (folder_ / "empty.txt").string(), "--log",
                         (folder_ / "events.jsonl").string()},
                        inheritedEnvironment(), true);
    }

    // Puts the full-size skin back and removes the marker, so that the next start shrinks.
    void restoreFullSkin() const {
        fs::path resources = root_ / "Program Files" / "Haltora" / "resources" / "VGA";
        fs::remove(resources / "AlreadyScalled.txt");
        for (const auto& entry : fs::directory_iterator(packageSkin)) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), resources / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }

private:
    fs::path program() const { return root_ / "Windows" / "PowerOffWarning.exe"; }

    fs::path folder_, root_;
};

ChildRun startFloor() {
    return runChild({STARTUP_FLOOR, floorImage.string(), floorFont.string()}, {});
}

enum class Skin { asInstalled, shrunkBefore, shrinkEachRun };

// Sums over the iterations of one benchmark.
struct Totals {
    double frame = 0, run = 0, floor = 0, wmsimFrame = 0;
    long peak = 0, floorPeak = 0;
};

void report(benchmark::State& state, const Totals& totals) {
    constexpr double kilobytesPerMegabyte = 1024;
    double milliseconds = 1e3 / double(state.iterations());
    state.counters["floor_ms"] = totals.floor * milliseconds;
    state.counters["x_floor"] = totals.frame / totals.floor;
    state.counters["run_ms"] = totals.run * milliseconds;
    state.counters["run_x_floor"] = totals.run / totals.floor;
    state.counters["wmsim_ms"] = totals.wmsimFrame * milliseconds;
    state.counters["wmsim_x_floor"] = totals.wmsimFrame / totals.floor;
    state.counters["wmsim_share"] = (totals.wmsimFrame - totals.frame) / totals.wmsimFrame;
    state.counters["peak_MB"] = double(totals.peak) / kilobytesPerMegabyte;
    state.counters["floor_peak_MB"] = double(totals.floorPeak) / kilobytesPerMegabyte;
}

void measureStart(benchmark::State& state, const std::string& screen, Skin skin) {
    BenchDevice device(screen);
    if (skin == Skin::shrunkBefore && device.start().status != idleEnd) {
        state.SkipWithError("the first start did not end with the run's idle end");
        return;
    }
    Totals totals;
    for (auto _ : state) {
        if (skin == Skin::shrinkEachRun) {
            device.restoreFullSkin();
        }
        ChildRun floor = startFloor();
        ChildRun program = device.start();
        if (skin == Skin::shrinkEachRun) {
            device.restoreFullSkin();
        }
        ChildRun throughWmsim = device.startThroughWmsim();
        if (floor.status != 0 || program.status != idleEnd || program.firstFrameSeconds == 0 ||
            throughWmsim.status != idleEnd || throughWmsim.firstFrameSeconds == 0) {
            state.SkipWithError("a run did not show its frame and end as expected");
            return;
        }
        state.SetIterationTime(program.firstFrameSeconds);
        totals.frame += program.firstFrameSeconds;
        totals.run += program.seconds;
        totals.floor += floor.seconds;
        totals.wmsimFrame += throughWmsim.firstFrameSeconds;
        totals.peak = std::max(totals.peak, program.peakKilobytes);
        totals.floorPeak = std::max(totals.floorPeak, floor.peakKilobytes);
    }
    report(state, totals);
}

void StartToFirstFrame_vga(benchmark::State& state) {
    measureStart(state, "vga", Skin::asInstalled);
}
void StartToFirstFrame_qvga(benchmark::State& state) {
    measureStart(state, "qvga", Skin::shrunkBefore);
}
void StartToFirstFrame_qvga_shrink(benchmark::State& state) {
    measureStart(state, "qvga", Skin::shrinkEachRun);
}

constexpr long longScriptCommands = 10'000'000;

void PlayTenMillionCommands(benchmark::State& state) {
    BenchDevice device("vga");
    {
        std::ofstream script(device.folder() / "long.txt");
        for (long i = 0; i < longScriptCommands; ++i) {
            script << "wait 1\n";
        }
    }
    long peak = 0, floorPeak = 0;
    double seconds = 0;
    for (auto _ : state) {
        ChildRun floor = device.start();
        ChildRun run = device.start("long.txt");
        if (floor.status != idleEnd || run.status != idleEnd) {
            state.SkipWithError("a run did not end with the run's idle end");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        peak = std::max(peak, run.peakKilobytes);
        floorPeak = std::max(floorPeak, floor.peakKilobytes);
    }
    constexpr double kilobytesPerMegabyte = 1024;
    state.counters["peak_MB"] = double(peak) / kilobytesPerMegabyte;
    state.counters["floor_peak_MB"] = double(floorPeak) / kilobytesPerMegabyte;
    state.counters["peak_x_floor"] = double(peak) / double(floorPeak);
}

} // namespace

BENCHMARK(PlayTenMillionCommands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(StartToFirstFrame_vga)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstFrame_qvga)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstFrame_qvga_shrink)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
