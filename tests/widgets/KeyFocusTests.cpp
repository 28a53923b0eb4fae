// The page and the device's keys: Up and Down move a visible focus over the sliders and the
// button in page order, Action works the focused one while it is held, Back cancels the page, and
// the page's time-out counts from the last touch or key.
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace toolkit_test;
using testing::ElementsAre;
using wince::device::Key;

namespace {

constexpr int rows = 3;
constexpr int rowHeight = 100;
constexpr int sliderTop(int row) {
    return firstRowTop + row * rowHeight;
}
// The button below three rows: 80 x 50 at (47, 423).
constexpr int buttonX = 87, buttonY = 448;
const uint16_t ringColour = screenPixel(0x7074E8);
constexpr int focusedButtonFrame = 3;
constexpr int pressedButtonFrame = 1;
constexpr int none = -1;

PageOptions threeRowsAndAButton() {
    PageOptions options;
    options.sliderRows = rows;
    options.rowHeight = rowHeight;
    options.itemStyle = largeButtonStyle;
    return options;
}

// What has the focus, from the screen: the slider wearing the ring, 3 for the button in its
// focused frame, `none` for nothing.
int shownFocus(wince::test::TestDevice& device) {
    int found = none;
    for (int row = 0; row < rows; ++row) {
        if (device.pixel565(240, sliderTop(row) + 1) == ringColour) {
            found = found == none ? row : -2;
        }
    }
    if (device.pixel565(buttonX, buttonY) ==
        screenPixel(skinColours.itemFrames[focusedButtonFrame])) {
        found = found == none ? rows : -2;
    }
    return found;
}

} // namespace

struct FocusStep {
    Key key;
    int focus;
};

struct FocusCase {
    const char* name;
    std::vector<FocusStep> steps;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyFocusMoves : public testing::TestWithParam<FocusCase> {};

TEST_P(KeyFocusMoves, InPageOrderStoppingAtTheEnds) {
    ToolkitRun program;
    TestPage page;
    std::vector<int> before, shown, expected;
    auto script = program.script();
    script.wait(400).call([&] { before.push_back(shownFocus(program.device)); });
    for (const FocusStep& step : GetParam().steps) {
        script.key(step.key).wait(50).call([&] { shown.push_back(shownFocus(program.device)); });
        expected.push_back(step.focus);
    }
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    EXPECT_THAT(before, ElementsAre(none)) << "nothing has the focus before a key";
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(program.application->events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFocusMoves,
    testing::Values(FocusCase{"DownFirst",
                              {{Key::Down, 0},
                               {Key::Down, 1},
                               {Key::Up, 0},
                               {Key::Up, 0},
                               {Key::Down, 1},
                               {Key::Down, 2},
                               {Key::Down, 3},
                               {Key::Down, 3}}},
                    FocusCase{"UpFirst",
                              {{Key::Up, 3}, {Key::Up, 2}, {Key::Left, 2}, {Key::Right, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A held key repeats its WM_KEYDOWN: the focus moves on with every repeat.
TEST(KeyFocus, AHeldDownKeyMovesItOnWithEachRepeat) {
    ToolkitRun program;
    TestPage page;
    int shown = none;
    program.script().keyDown(Key::Down).wait(560).keyUp(Key::Down).call(
        [&] { shown = shownFocus(program.device); });
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    EXPECT_EQ(shown, 2) << "the press and the repeats at 500 and 550 ms";
}

TEST(KeyFocus, ActionPressesTheFocusedButtonAndTapsItWhenLetGo) {
    ToolkitRun program;
    TestPage page;
    uint16_t held = 0;
    size_t tapsWhileHeld = 0;
    auto script = program.script();
    script.key(Key::Action).wait(50); // nothing has the focus: nothing happens
    script.key(Key::Up).keyDown(Key::Action).wait(100).call([&] {
        held = program.device.pixel565(buttonX, buttonY);
        tapsWhileHeld = program.application->eventsOf(page.item, tapEvent).size();
    });
    script.keyUp(Key::Action).wait(100);
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    EXPECT_EQ(held, screenPixel(skinColours.itemFrames[pressedButtonFrame]));
    EXPECT_EQ(tapsWhileHeld, 0u);
    EXPECT_EQ(program.application->eventsOf(page.item, tapEvent).size(), 1u);
    EXPECT_EQ(program.application->events.size(), 1u);
}

// Held, Back still cancels once: its repeats are left alone.
TEST(KeyFocus, BackCancelsThePageOnce) {
    ToolkitRun program;
    TestPage page;
    program.script().keyDown(Key::Back).wait(700).keyUp(Key::Back);
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    auto cancels = program.application->eventsOf(page.section, cancelEvent);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(program.application->events.size(), 1u);
}

// The knob travels a tenth of the track every 100 ms of the held key, so every report is the
// time since the key went down, in tens of ms.
TEST(KeySlide, HeldActionMovesTheKnobToTheEndInASecond) {
    ToolkitRun program;
    TestPage page;
    DWORD pressedAt = 0;
    program.script()
        .key(Key::Down)
        .call([&] { pressedAt = GetTickCount(); })
        .keyDown(Key::Action)
        .wait(1200)
        .keyUp(Key::Action)
        .wait(400);
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    auto reports = program.application->eventsOf(page.sliders[0], valueEvent);
    ASSERT_GE(reports.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(reports[i].value, int(reports[i].tick - pressedAt) / 10) << "report " << i;
    }
    EXPECT_EQ(reports[39].value, 100);
    EXPECT_EQ(reports[39].tick - pressedAt, 1000u);
    std::vector<int> afterRelease;
    for (size_t i = 40; i < reports.size(); ++i) {
        afterRelease.push_back(reports[i].value);
    }
    EXPECT_THAT(afterRelease, ElementsAre(49, 24, 11, 5, 2, 0)) << "it springs back once let go";
    EXPECT_TRUE(program.application->valuesOf(page.sliders[1]).empty());
}

TEST(KeySlide, LettingGoEarlySpringsBackFromWhereTheKnobIs) {
    ToolkitRun program;
    TestPage page;
    program.script().key(Key::Down).keyDown(Key::Action).wait(600).keyUp(Key::Action).wait(400);
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    auto values = program.application->valuesOf(page.sliders[0]);
    ASSERT_FALSE(values.empty());
    auto top = std::max_element(values.begin(), values.end());
    EXPECT_EQ(*top, 60) << "the repeats of the held key do not start it again";
    EXPECT_TRUE(std::is_sorted(values.begin(), top + 1));
    EXPECT_THAT(std::vector<int>(top + 1, values.end()), ElementsAre(29, 14, 6, 2, 0));
}

// Moving the focus away lets go of the slider the key held; the next one stays where it is.
TEST(KeySlide, MovingTheFocusWhileHeldLetsGo) {
    ToolkitRun program;
    TestPage page;
    program.script()
        .key(Key::Down)
        .keyDown(Key::Action)
        .wait(300)
        .key(Key::Down)
        .wait(600)
        .keyUp(Key::Action);
    program.run([&] { buildTestPage(page, threeRowsAndAButton()); });
    EXPECT_EQ(page.sliders[0]->value, 0);
    EXPECT_EQ(page.sliders[1]->value, 0);
    EXPECT_TRUE(program.application->valuesOf(page.sliders[1]).empty());
}

struct TimeoutCase {
    const char* name;
    std::function<void(wince::test::ScriptBuilder&)> input;
    DWORD cancelledAt;
};

void PrintTo(const TimeoutCase& c, std::ostream* out) {
    *out << c.name;
}

class IdleTimeout : public testing::TestWithParam<TimeoutCase> {};

// Three seconds after the last touch or key, the page is cancelled.
TEST_P(IdleTimeout, CountsFromTheLastTouchOrKey) {
    ToolkitRun program;
    TestPage page;
    auto script = program.script();
    GetParam().input(script);
    script.wait(6000);
    program.run([&] {
        buildTestPage(page, threeRowsAndAButton());
        toolkit.lpDDraw->setIdleTimeout(3);
    });
    auto cancels = program.application->eventsOf(page.section, cancelEvent);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].tick, GetParam().cancelledAt);
}

INSTANTIATE_TEST_SUITE_P(
    Input, IdleTimeout,
    testing::Values(TimeoutCase{"Untouched", [](auto&) {}, 3000},
                    TimeoutCase{"Tapped", [](auto& s) { s.wait(2000).tap(10, 600); }, 5050},
                    TimeoutCase{"KeyPressed", [](auto& s) { s.wait(1000).key(Key::Left); }, 4050},
                    TimeoutCase{"KeyHeld",
                                [](auto& s) {
                                    s.wait(1000).keyDown(Key::Left).wait(4000).keyUp(Key::Left);
                                },
                                8000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoIdleTimeout, WithZero) {
    ToolkitRun program;
    TestPage page;
    program.script().wait(20000);
    program.run([&] {
        buildTestPage(page, threeRowsAndAButton());
        toolkit.lpDDraw->setIdleTimeout(0);
    });
    EXPECT_TRUE(program.application->events.empty());
}
