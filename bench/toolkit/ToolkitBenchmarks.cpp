// The toolkit's paint paths on a VGA device, each figure beside memcpy of the 5-6-5 pixels it
// writes, measured in the same iterations: `ratio` is the path's time over that memcpy's.
//   drag frame:          the whole page composed in the back buffer and copied to the screen;
//                        beside one frame
//   slider-move repaint: the strip between two knob positions repainted on the screen; beside
//                        the rows of the rectangles it repaints, copied between two frames
//   dimming:             the grey of the start-up snapshot; beside one frame
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "display/DirectDrawWarp.h"
#include "display/Dimming.h"
#include "display/GestureTracker.h"
#include "shell/ToolkitState.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace toolkit_test;

namespace {

constexpr int frameWidth = 480, frameHeight = 640;
constexpr size_t frameBytes = size_t(frameWidth) * frameHeight * sizeof(WORD);

using Clock = std::chrono::steady_clock;

// The rows of these rectangles of a 5-6-5 frame, copied from one frame to another.
void copyRows(uint8_t* to, const uint8_t* from, const std::vector<RECT>& rects) {
    constexpr size_t stride = size_t(frameWidth) * sizeof(WORD);
    for (const RECT& rect : rects) {
        size_t bytes = size_t(rect.right - rect.left) * sizeof(WORD);
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            size_t offset = size_t(y) * stride + size_t(rect.left) * sizeof(WORD);
            std::memcpy(to + offset, from + offset, bytes);
        }
    }
}

const std::vector<RECT> wholeFrame = {{0, 0, frameWidth, frameHeight}};

// Times the path and a memcpy of the pixels it writes (`written`, rectangles of the frame) in
// turn, so that both see the same machine state. `between` runs untimed after each iteration.
template <typename Path>
void measure(benchmark::State& state, Path path, const std::vector<RECT>& written = wholeFrame,
             const std::function<void()>& between = {}) {
    std::vector<uint8_t> from(frameBytes, 0x5A), to(frameBytes);
    double pathSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        path();
        auto middle = Clock::now();
        copyRows(to.data(), from.data(), written);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        auto end = Clock::now();
        double seconds = std::chrono::duration<double>(middle - start).count();
        pathSeconds += seconds;
        copySeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(seconds);
        if (between) {
            between();
        }
    }
    double iterations = double(state.iterations());
    state.counters["memcpy_us"] = copySeconds / iterations * 1e6;
    state.counters["ratio"] = pathSeconds / copySeconds;
}

// The element that makes every frame a moving one, as a drag of the page does.
class MovingTarget : public Element {
public:
    MovingTarget() : MovingTarget(0, 0) {}
    void loadSurf() override {}
    void paint(Surface*, int, int) override {}
    Element* press(int, int) override { return nullptr; }
    int step() override { return 1; }

private:
    MovingTarget(int x, int y) : Element(-5, x, y, ElementKind::item, true) {}
};

// The shipped skin, in place of the test skin's flat colours.
void installShippedSkin(wince::test::TestDevice& device) {
    std::filesystem::path skin = std::filesystem::path(HALTORA_SOURCE_DIR) / "skin" / "png";
    for (const auto& file : std::filesystem::directory_iterator(skin)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        device.writeFile(std::u16string(resourceFolder) + file.path().filename().u16string(),
                         bytes);
    }
}

// The power screen's page with the shipped skin: three slider rows with their captions and a
// button, shown on a VGA device after the start command.
struct Scene {
    Scene() {
        installShippedSkin(program.device);
        program.script().wait(1);
        program.run([this] {
            PageOptions options;
            options.sliderRows = 3;
            options.rowHeight = 100;
            options.itemStyle = largeButtonStyle;
            buildTestPage(page, options);
        });
        display = toolkit.lpDDraw;
        toolkit.drawingEnabled = true;
    }
    ToolkitRun program;
    TestPage page;
    DirectDrawWarp* display = nullptr;
};

// Events and repaint requests the paths post; the loop that would take them is not running.
void drainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void DragFrame(benchmark::State& state) {
    Scene scene;
    MovingTarget target;
    toolkit.tracker->target = &target;
    toolkit.redrawAll = false;
    measure(state, [&] { scene.display->refresh(false); });
}

// The rectangles that moving the knob from one value to the other queues for repainting.
std::vector<RECT> repaintedBy(Scene& scene, MySlider* slider, int from, int to) {
    slider->setValue(from);
    scene.display->flushDirtyRects(0);
    slider->setValue(to);
    std::vector<RECT> rects = scene.display->dirtyRects;
    scene.display->flushDirtyRects(0);
    drainMessages();
    return rects;
}

void SliderMoveRepaint(benchmark::State& state) {
    Scene scene;
    MySlider* slider = scene.page.sliders[0];
    // A step of the knob that moves it on the screen, back and forth; both ways repaint as much.
    std::vector<RECT> repainted = repaintedBy(scene, slider, 40, 42);
    if (repainted.empty() || repainted.size() != repaintedBy(scene, slider, 42, 40).size()) {
        state.SkipWithError("the knob's step queued no repaint, or not the same both ways");
        return;
    }
    int value = 40;
    measure(
        state,
        [&] {
            value = value == 40 ? 42 : 40;
            slider->setValue(value);
            scene.display->flushDirtyRects(0);
        },
        repainted, drainMessages);
    int64_t pixels = 0;
    for (const RECT& rect : repainted) {
        pixels += int64_t(rect.right - rect.left) * (rect.bottom - rect.top);
    }
    state.counters["repainted_pixels"] = double(pixels);
}

void SnapshotDimming(benchmark::State& state) {
    // A 5-5-5 frame as the DIB holds it: rows padded to four bytes (none at 480 pixels).
    std::vector<WORD> pixels(size_t(frameWidth) * frameHeight);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = WORD(i * 2654435761u >> 17);
    }
    // Each iteration dims the snapshot itself, not the grey the one before left.
    std::vector<WORD> frame = pixels;
    measure(
        state,
        [&] {
            dimToGrey(frame.data(), frameWidth, frameHeight, frameWidth * 2);
            benchmark::DoNotOptimize(frame.data());
            benchmark::ClobberMemory();
        },
        wholeFrame, [&] { frame = pixels; });
}

} // namespace

BENCHMARK(DragFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SliderMoveRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SnapshotDimming)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
