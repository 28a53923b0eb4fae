// The paint cycle on a device: the start-up frame over the dimmed previous screen, frames that
// move nothing, and exposed areas repainted over the restored background.
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace toolkit_test;
using wince::test::blue5;
using wince::test::green6;
using wince::test::red5;

namespace {

// The previous screen: white above, four colour bands below the page.
uint32_t homeScreen(int x, int y) {
    if (y < 400) {
        return 0xFFFFFF;
    }
    const uint32_t bands[] = {0xFFFFFF, 0xFF0000, 0x0000FF, 0x404040};
    return bands[x / 120];
}

// A 5-bit grey of the dimmed background as the 5-6-5 screen shows it.
uint16_t dimmedGrey(int v) {
    return uint16_t(v << 11 | ((v << 1) | (v >> 4)) << 5 | v);
}

constexpr uint16_t marker = 0xF81F; // magenta, in no skin piece

class PaintCycle : public testing::Test {
protected:
    PaintCycle() : program(options()) {}

    static wince::test::TestDeviceOptions options() {
        wince::test::TestDeviceOptions o;
        o.home = homeScreen;
        return o;
    }

    uint16_t pixel(int x, int y) { return program.device.pixel565(x, y); }
    void mark(int x, int y) {
        auto& screen = program.device.device().screen();
        screen.pixels()[size_t(y) * screen.stride() + x] = marker;
    }
    // Exposes a rectangle of the window, as when something above it went away.
    static void expose(RECT rect) { InvalidateRect(toolkit.window, &rect, FALSE); }

    ToolkitRun program;
    TestPage page;
};

} // namespace

TEST_F(PaintCycle, StartsWithThePageOverThePreviousScreenDimmed) {
    program.script().wait(10);
    program.run([&] { buildTestPage(page); });
    const std::pair<int, int> bands[] = {{60, 12}, {180, 0}, {300, 6}, {420, 3}};
    for (const auto& [x, grey] : bands) {
        EXPECT_EQ(pixel(x, 500), dimmedGrey(grey)) << "band at " << x;
    }
    EXPECT_EQ(red5(pixel(20, 120)), 12) << "white beside the slider";
    EXPECT_EQ(pixel(10, 10), screenPixel(skinColours.titleBar));
    EXPECT_EQ(pixel(70, 120), screenPixel(skinColours.knob));
    // Through the knob's clear edges: filled left of its centre, empty right of it.
    EXPECT_EQ(pixel(45, 120), screenPixel(skinColours.filledCap));
    EXPECT_EQ(pixel(95, 120), screenPixel(skinColours.emptyCap));
    EXPECT_EQ(pixel(300, 120), screenPixel(skinColours.emptyMiddle));
    EXPECT_EQ(pixel(435, 120), screenPixel(skinColours.emptyRightCap));
    EXPECT_EQ(pixel(60, 240), screenPixel(skinColours.itemFrames[0]));
}

TEST_F(PaintCycle, AFrameThatMovesNothingDrawsNothing) {
    program.script().call([&] { mark(20, 500); }).tap(300, 500).wait(100);
    program.run([&] { buildTestPage(page); });
    EXPECT_EQ(pixel(20, 500), marker);
}

TEST_F(PaintCycle, AnExposedAreaIsRepaintedOverTheRestoredBackgroundAndNothingElse) {
    program.script()
        .call([] {
            expose({0, 600, 10, 610});
        }) // the first full frame after start-up
        .wait(10)
        .call([&] {
            mark(10, 50);
            mark(300, 50);
            mark(10, 85);
            mark(100, 120);
            expose({0, 45, 240, 130});
        })
        .wait(10);
    program.run([&] { buildTestPage(page); });
    EXPECT_EQ(pixel(10, 50), dimmedGrey(12)) << "background restored";
    EXPECT_EQ(pixel(10, 85), dimmedGrey(12));
    EXPECT_EQ(pixel(100, 120), screenPixel(skinColours.emptyCap)) << "the page painted over it";
    EXPECT_EQ(pixel(300, 50), marker) << "outside the exposed area";
}

TEST_F(PaintCycle, AnExposureWhileDrawingIsOffOnlyValidates) {
    RECT remaining = {};
    program.script()
        .call([&] {
            toolkit.drawingEnabled = false;
            mark(10, 50);
            expose({0, 45, 240, 80});
        })
        .wait(10)
        .call([&] {
            GetUpdateRect(toolkit.window, &remaining, FALSE);
            toolkit.drawingEnabled = true;
        });
    program.run([&] { buildTestPage(page); });
    EXPECT_EQ(pixel(10, 50), marker);
    EXPECT_TRUE(IsRectEmpty(&remaining)) << "the exposed area was validated";
}
