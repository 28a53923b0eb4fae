// MySlider on the test page, driven by scripted touch: the knob follows the finger and reports
// its value, pins at both ends, only the knob can be grabbed, and a released knob coasts after a
// flick and then springs back to 0 one step per 25 ms.
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "display/GestureTracker.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace toolkit_test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int knobY = 140;      // across the first slider, below its caption
// The expected values below fit a travel of 340 pixels from here, with the fraction cut off: at
// 200 the knob has gone 130 of 340, which gives 38.
constexpr int knobAtRest = 70;  // the knob's centre at value 0
constexpr int secondRowY = 240; // across the second slider

// Moves the finger to each x in turn, `interval` ms apart.
void moveThrough(wince::test::ScriptBuilder& script, std::initializer_list<int> xs, int y,
                 int interval = 20) {
    // The wait comes before the move, so the first move is also `interval` ms after the press.
    for (int x : xs) {
        script.wait(interval).move(x, y);
    }
}

// Drags the first slider's knob to the right end and holds the finger still there.
void dragToTheEndAndRest(wince::test::ScriptBuilder& script, int y = knobY) {
    // The repeated 470 lets 40 ms pass without movement, so that the release does not count as a
    // flick. These repeats add no report, since the value stays at 100.
    script.press(knobAtRest, y);
    moveThrough(script, {200, 470, 470, 470}, y);
}

std::vector<DWORD> gaps(const std::vector<TestApplication::Event>& events, DWORD from) {
    std::vector<DWORD> result;
    for (const auto& event : events) {
        // `from` is a copy and moves along with the events: the first gap counts from the given
        // time, the others from the event before.
        result.push_back(event.tick - from);
        from = event.tick;
    }
    return result;
}

} // namespace

TEST(Slider, TheKnobFollowsTheFingerAndReportsItsValue) {
    ToolkitRun program;
    TestPage page;
    std::vector<uint16_t> seen;
    auto script = program.script();
    script.press(knobAtRest, knobY);
    moveThrough(script, {155, 240}, knobY);
    script.call([&] {
        // Read while the finger still holds the knob at 240; a release would send it back and
        // change the colours.
        for (int x : {240, 215, 120, 170, 300}) {
            seen.push_back(program.device.pixel565(x, knobY));
        }
    });
    program.run([&] { buildTestPage(page); });
    // 85 and 170 pixels of the 340 give 25 and 50.
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]), ElementsAre(25, 50));
    const SkinColours& c = skinColours;
    EXPECT_THAT(seen, ElementsAre(screenPixel(c.knob),         // the knob's centre at 240
                                  screenPixel(c.filledMiddle), // under its clear edge
                                  screenPixel(c.filledCap),    // filled left of the knob
                                  screenPixel(c.filledMiddle),
                                  screenPixel(c.emptyMiddle))); // empty right of it
}

TEST(Slider, PinsAtBothEndsWithoutFurtherEvents) {
    ToolkitRun program;
    TestPage page;
    auto script = program.script();
    script.press(knobAtRest, knobY);
    moveThrough(script, {460, 479, 470, 10, 0, 5}, knobY);
    program.run([&] { buildTestPage(page); });
    auto values = program.application->valuesOf(page.sliders[0]);
    ASSERT_GE(values.size(), 2u);
    // Were the moves to 479 or 470 reported again, the second value would be another 100 instead
    // of the 0 from the left end.
    EXPECT_THAT(std::vector<int>(values.begin(), values.begin() + 2), ElementsAre(100, 0));
}

TEST(Slider, APressOnTheTrackBesideTheKnobIsLeftToThePage) {
    ToolkitRun program;
    TestPage page;
    Element* target = nullptr;
    auto script = program.script();
    script.press(300, knobY);
    moveThrough(script, {350, 400}, knobY);
    // The target is read with the finger still down, while the touch belongs to someone.
    script.call([&] { target = toolkit.tracker->target; });
    program.run([&] { buildTestPage(page); });
    EXPECT_EQ(target, page.section);
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]), IsEmpty());
    EXPECT_EQ(page.sliders[0]->value, 0);
}

TEST(Slider, ReleasedAtRestItSpringsBackOneStepPer25Milliseconds) {
    ToolkitRun program;
    TestPage page;
    DWORD released = 0;
    auto script = program.script();
    dragToTheEndAndRest(script);
    // The time is taken in the step right before the release, so the first gap below measures from
    // the release to the first step.
    script.call([&] { released = GetTickCount(); }).release().wait(300);
    program.run([&] { buildTestPage(page); });
    // 38 and 100 come from the drag. The return then fits (value - 1) / 2 in whole numbers: 100
    // gives 49, 49 gives 24, 24 gives 11, and so on to 0.
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]),
                ElementsAre(38, 100, 49, 24, 11, 5, 2, 0));
    auto events = program.application->eventsOf(page.sliders[0], valueEvent);
    // The last six events are the return; the two reports of the drag are left out.
    std::vector<TestApplication::Event> returning(events.end() - 6, events.end());
    EXPECT_THAT(gaps(returning, released), ElementsAre(25, 25, 25, 25, 25, 25));
    EXPECT_EQ(program.device.pixel565(knobAtRest, knobY), screenPixel(skinColours.knob));
}

TEST(Slider, AFlickCoastsBeforeItReturns) {
    ToolkitRun program;
    TestPage page;
    auto script = program.script();
    script.press(knobAtRest, knobY);
    // The finger leaves while still moving, unlike in dragToTheEndAndRest, so the knob keeps its
    // speed.
    moveThrough(script, {110, 150, 190, 230}, knobY, 10); // 400 pixels per 100 ms
    script.release().wait(300);
    program.run([&] { buildTestPage(page); });
    // The finger brings the knob to 47 and coasting carries it on to 56 and 59. The return starts
    // from there: 59 gives 29, then 14.
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]),
                ElementsAre(11, 23, 35, 47, 56, 59, 29, 14, 6, 2, 0));
}

TEST(Slider, PressingAnotherKnobStopsTheReturningSliderWhereItIs) {
    ToolkitRun program;
    TestPage page;
    int whileHeld = -1;
    auto script = program.script();
    dragToTheEndAndRest(script);
    // 30 ms covers the step at 25 ms but not the one at 50 ms, so the knob is caught at 49.
    script.release().wait(30); // one step of the return
    // The five steps still missing would take 125 ms, so a return that went on would be finished
    // within these 200 ms.
    script.press(knobAtRest, secondRowY).wait(200).call([&] {
        whileHeld = page.sliders[0]->value;
    });
    script.release().wait(300);
    PageOptions twoRows;
    twoRows.sliderRows = 2;
    program.run([&] { buildTestPage(page, twoRows); });
    EXPECT_EQ(whileHeld, 49);
    EXPECT_EQ(page.sliders[0]->value, 49) << "it stays until it is pressed and released again";
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]), ElementsAre(38, 100, 49));
    // The second knob is pressed but not moved, so it has nothing to report.
    EXPECT_THAT(program.application->valuesOf(page.sliders[1]), IsEmpty());
}

TEST(Slider, ATrackNoWiderThanTheKnobKeepsItsValueAtTheMinimum) {
    ToolkitRun program;
    MySlider* slider = nullptr;
    auto script = program.script();
    script.press(knobAtRest, knobY);
    moveThrough(script, {200, 400}, knobY);
    script.release().wait(100);
    program.run([&] {
        auto* section = new Section(toolkit.clientRect.right, u"Narrow");
        toolkit.lpDDraw->sections.push_back(section);
        // The index of the section just added, which makes it the page shown.
        toolkit.lpDDraw->currentSection = 0;
        auto* panel = new MyPanel(0, u"");
        section->add(panel, 0, -1, 0);
        // The track is exactly as wide as the knob, which leaves 0 pixels of travel: no finger
        // position can stand for a value above the minimum.
        slider = new MySlider(1, sliderLeft, 0, skinGeometry.knobFrameWidth, true);
        panel->add(slider, 100, -1, 1);
    });
    EXPECT_EQ(slider->value, 0);
    EXPECT_THAT(program.application->valuesOf(slider), IsEmpty());
}

TEST(Slider, ATurnOfTheScreenEndsTheReturnAtTheMinimumAndStopsItsTimer) {
    ToolkitRun program;
    TestPage page;
    DWORD turned = 0;
    // Starts as true, so the test fails if the step that looks for the timer does not run.
    bool returnTimerDue = true;
    auto script = program.script();
    dragToTheEndAndRest(script);
    // The turn comes 30 ms after the release, between the steps at 25 and 50 ms. An end at the
    // next tick would therefore be 20 ms late and show in the tick compared below.
    script.release().wait(30).call([&] { turned = GetTickCount(); }).rotate().wait(300);
    script.call([&] {
        // Moves the clock on by four timer periods within one step, so a timer still running would
        // be due when the queue is looked at.
        program.device.advanceClock(100);
        MSG msg;
        // PM_NOREMOVE looks without taking the message. msg is filled in only when PeekMessageW
        // finds one, so its wParam, the timer's id, may be read only after that test.
        returnTimerDue = PeekMessageW(&msg, toolkit.window, WM_TIMER, WM_TIMER, PM_NOREMOVE) &&
                         msg.wParam == sliderReturnTimer;
    });
    program.run([&] { buildTestPage(page); });
    // The 0 follows 49 directly: the turn skips the steps 24, 11, 5 and 2.
    EXPECT_THAT(program.application->valuesOf(page.sliders[0]), ElementsAre(38, 100, 49, 0));
    auto events = program.application->eventsOf(page.sliders[0], valueEvent);
    EXPECT_EQ(events.back().tick, turned) << "at once, not at the next tick";
    EXPECT_FALSE(returnTimerDue);
}
