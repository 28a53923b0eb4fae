// Scrolling a page taller than the screen: it follows the finger, flings with kinetic steps, snaps
// back at both ends once the finger is up, and shows the scroll-bar overlay with its thumb.
#include "ProbeElement.h"
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "display/GestureTracker.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace toolkit_test;

namespace {

// Right of the sliders: a touch there is the page's.
constexpr int pageX = 460;
constexpr uint32_t scrollBarGrey = 0xA5A2A5; // 0xA514 in 5-6-5, widened

PageOptions tallPage(int rows) {
    PageOptions options;
    options.sliderRows = rows;
    return options;
}

// The lowest scroll offset: the page's bottom at the screen's bottom.
int lowestScroll(const TestPage& page) {
    return 640 - (page.section->bounds.bottom - page.section->bounds.top);
}

} // namespace

TEST(Scrolling, FollowsTheFingerAndSnapsBackAtBothEndsOnceItIsUp) {
    ToolkitRun program;
    TestPage page;
    int heldBelowTop = 0, afterTop = -1, heldPastBottom = 0, afterBottom = 0;
    uint16_t knobWhileHeld = 0;
    program.script()
        .press(pageX, 300)
        .wait(20)
        .move(pageX, 350)
        .wait(20)
        .move(pageX, 400)
        .wait(300) // at rest: no fling
        .call([&] {
            heldBelowTop = page.section->scrollY;
            knobWhileHeld = program.device.pixel565(70, 120 + 100);
        })
        .release()
        .wait(50)
        .call([&] { afterTop = page.section->scrollY; })
        .press(pageX, 600)
        .wait(20)
        .move(pageX, 400)
        .wait(20)
        .move(pageX, 100)
        .wait(300)
        .call([&] { heldPastBottom = page.section->scrollY; })
        .release()
        .wait(50)
        .call([&] { afterBottom = page.section->scrollY; });
    program.run([&] { buildTestPage(page, tallPage(8)); });
    EXPECT_EQ(heldBelowTop, 100);
    EXPECT_EQ(knobWhileHeld, screenPixel(skinColours.knob)) << "the first row moved down with it";
    EXPECT_EQ(afterTop, 0);
    EXPECT_EQ(heldPastBottom, -500);
    EXPECT_EQ(afterBottom, lowestScroll(page));
    EXPECT_EQ(program.device.pixel565(60, 639 - 5), screenPixel(skinColours.itemFrames[0]))
        << "the last child ends at the screen's bottom";
}

TEST(Scrolling, AFlingMovesOnInKineticStepsOfAtMost120Pixels) {
    ToolkitRun program;
    TestPage page;
    std::vector<int> offsets;
    auto script = program.script();
    script.press(pageX, 500);
    for (int y : {450, 400, 350}) {
        script.wait(10).move(pageX, y);
    }
    script.release();
    for (int tick = 0; tick < 12; ++tick) {
        script.wait(25).call([&] { offsets.push_back(page.section->scrollY); });
    }
    bool stillKinetic = true;
    script.wait(500).call([&] { stillKinetic = toolkit.tracker->kinetic; });
    program.run([&] { buildTestPage(page, tallPage(12)); });

    ASSERT_EQ(offsets.size(), 12u);
    int previous = -150; // where the finger left the page
    int fullSteps = 0;
    for (int offset : offsets) {
        int step = offset - previous;
        EXPECT_LE(std::abs(step), 120);
        fullSteps += std::abs(step) >= 100;
        previous = offset;
    }
    EXPECT_GE(fullSteps, 3) << "the page went on moving after the finger left";
    EXPECT_EQ(offsets.back(), lowestScroll(page)) << "and stopped at the bottom";
    EXPECT_FALSE(stillKinetic);
}

TEST(Scrolling, TheScrollBarThumbShowsTheVisiblePartOfTheContent) {
    wince::test::TestDeviceOptions options;
    options.height = 440; // a viewport of 400 below the 40-pixel title bar
    ToolkitRun program(options);
    Section* section = nullptr;
    std::vector<uint32_t> atRest, scrolled;
    auto column = [&](std::vector<uint32_t>& into) {
        for (int y : {39, 40, 239, 240, 139, 140, 339, 340}) {
            into.push_back(program.device.shownPixel(476, y));
        }
    };
    program.script()
        .wait(10)
        .call([&] { column(atRest); })
        .press(240, 300)
        .wait(20)
        .move(240, 200)
        .wait(20)
        .move(240, 100)
        .wait(20)
        .call([&] { column(scrolled); });
    program.run([&] {
        section = new Section(toolkit.clientRect.right, u"Long");
        toolkit.lpDDraw->sections.push_back(section);
        toolkit.lpDDraw->currentSection = 0;
        auto* panel = new MyPanel(0, u"");
        section->add(panel, 0, -1, 0);
        for (int row = 0; row < 5; ++row) {
            panel->add(new ProbeElement(row, 0, 0, 10, 10), 150, -1, 1); // content of 800
        }
    });
    const uint32_t g = scrollBarGrey;
    auto other = [&](uint32_t pixel) { return pixel != g; };
    // The thumb is 400 x 400 / 800 = 200 pixels; at rest it starts at the content's top.
    EXPECT_TRUE(other(atRest[0]));
    EXPECT_EQ(atRest[1], g);
    EXPECT_EQ(atRest[2], g);
    EXPECT_TRUE(other(atRest[3]));
    // Scrolled by 200 of the 400 it can go, it is 100 pixels further down.
    EXPECT_TRUE(other(scrolled[4]));
    EXPECT_EQ(scrolled[5], g);
    EXPECT_EQ(scrolled[6], g);
    EXPECT_TRUE(other(scrolled[7]));
    EXPECT_EQ(section->scrollY, -200);
}

TEST(Scrolling, APageThatFitsHidesTheScrollBar) {
    ToolkitRun program;
    TestPage page;
    uint32_t rightEdge = 0;
    program.script().wait(10).call([&] { rightEdge = program.device.shownPixel(476, 100); });
    program.run([&] { buildTestPage(page); });
    EXPECT_NE(rightEdge, scrollBarGrey);
}
