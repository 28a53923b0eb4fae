// The headless start of the installed program, from spawning the process to its first frame on
// the screen, beside the floor process (startup_floor: libpng and FreeType linked, one font
// loaded) run whole in the same iterations, and the peak memory of both (ru_maxrss).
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
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path buildFolder = HALTORA_BINARY_DIR;
const fs::path packageSkin = buildFolder / "package" / "resources" / "VGA";
const fs::path floorFont = packageSkin / "HelveticaNeue LT 35 Thin.ttf";
constexpr int idleEnd = 124;

struct ChildRun {
    double seconds = 0;           // spawning to reaping
    double firstFrameSeconds = 0; // spawning to the first frame, when it was asked for
    long peakKilobytes = 0;
    int status = -1;
};

constexpr int firstFrameDescriptor = 3;

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts a process with its standard output discarded and waits for it. When asked, the child
// gets the write end of a pipe as descriptor 3, and the moment its byte arrives is the first
// frame.
ChildRun runChild(std::vector<std::string> arguments, std::vector<std::string> environment,
                  bool watchFirstFrame = false) {
    int frame[2] = {-1, -1};
    if (watchFirstFrame) {
        if (pipe2(frame, O_CLOEXEC) != 0) {
            return {};
        }
        environment.push_back("WINCE_FIRST_FRAME_FD=" + std::to_string(firstFrameDescriptor));
    }
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (watchFirstFrame) {
        posix_spawn_file_actions_adddup2(&actions, frame[1], firstFrameDescriptor);
    }
    ChildRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (watchFirstFrame) {
        close(frame[1]);
        char shown = 0;
        if (spawned == 0 && read(frame[0], &shown, 1) == 1) {
            run.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        close(frame[0]);
    }
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<std::string> inheritedEnvironment() {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            variable.rfind("LD_LIBRARY_PATH=", 0) != 0 && variable.rfind("WINCE_", 0) != 0) {
            variables.push_back(variable);
        }
    }
    return variables;
}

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

    ChildRun start(const std::string& script = "empty.txt") const {
        std::vector<std::string> environment = inheritedEnvironment();
        environment.push_back("WINCE_DEVICE=" + root_.string());
        environment.push_back("WINCE_PROGRAM=\\Windows\\PowerOffWarning.exe");
        environment.push_back("WINCE_PRESENTER=headless");
        environment.push_back("WINCE_SCRIPT=" + (folder_ / script).string());
        environment.push_back("WINCE_LOG=" + (folder_ / "events.jsonl").string());
        environment.push_back("LD_LIBRARY_PATH=" + (buildFolder / "lib").string());
        return runChild({program().string()}, environment, true);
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
    return runChild({STARTUP_FLOOR, floorFont.string()}, {});
}

enum class Skin { asInstalled, shrunkBefore, shrinkEachRun };

void measureStart(benchmark::State& state, const std::string& screen, Skin skin) {
    BenchDevice device(screen);
    if (skin == Skin::shrunkBefore && device.start().status != idleEnd) {
        state.SkipWithError("the first start did not end with the run's idle end");
        return;
    }
    double frameSeconds = 0, programSeconds = 0, floorSeconds = 0;
    long programPeak = 0, floorPeak = 0;
    for (auto _ : state) {
        if (skin == Skin::shrinkEachRun) {
            device.restoreFullSkin();
        }
        ChildRun floor = startFloor();
        ChildRun program = device.start();
        if (floor.status != 0 || program.status != idleEnd || program.firstFrameSeconds == 0) {
            state.SkipWithError("a run did not show its frame and end as expected");
            return;
        }
        state.SetIterationTime(program.firstFrameSeconds);
        frameSeconds += program.firstFrameSeconds;
        programSeconds += program.seconds;
        floorSeconds += floor.seconds;
        programPeak = std::max(programPeak, program.peakKilobytes);
        floorPeak = std::max(floorPeak, floor.peakKilobytes);
    }
    constexpr double kilobytesPerMegabyte = 1024;
    state.counters["floor_ms"] = floorSeconds / double(state.iterations()) * 1e3;
    state.counters["x_floor"] = frameSeconds / floorSeconds;
    state.counters["run_ms"] = programSeconds / double(state.iterations()) * 1e3;
    state.counters["run_x_floor"] = programSeconds / floorSeconds;
    state.counters["peak_MB"] = double(programPeak) / kilobytesPerMegabyte;
    state.counters["floor_peak_MB"] = double(floorPeak) / kilobytesPerMegabyte;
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
