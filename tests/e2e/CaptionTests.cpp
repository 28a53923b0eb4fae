// A slider's caption is hidden while its value is 10 or more, and comes back when the knob,
// held or springing back, shows less than 10 again.
#include "PageChecks.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

const PageLayout vga = PageLayout::forScreen(480, 640);
enum Slider { turnOff, restart, sleep };
constexpr int enoughInk = 50; // a caption's text lights hundreds of pixels
constexpr int moveGap = 10;   // the touch tracker ignores moves closer than 3 ms to the last event

::testing::AssertionResult captionShown(const Image& shot, int slider, int value) {
    Ink ink = captionInk(shot, vga, slider, value);
    if (ink.count >= enoughInk) {
        return ::testing::AssertionSuccess() << ink.count << " pixels of text";
    }
    return ::testing::AssertionFailure() << "only " << ink.count << " pixels of text";
}

TEST(Caption, HidesFromTenAndShowsBelowIt) {
    SimulatedDevice device;
    Point knob = vga.knobCentre(turnOff, 0);
    Point atNine{vga.fingerXFor(turnOff, 9), knob.y}, atTen{vga.fingerXFor(turnOff, 10), knob.y};
    PowerRun run = device.power(Script()
                                    .screenshot(device.screenshotFile("rest"))
                                    .press(knob)
                                    .wait(moveGap)
                                    .move(atNine)
                                    .screenshot(device.screenshotFile("nine"))
                                    .wait(moveGap)
                                    .move(atTen)
                                    .screenshot(device.screenshotFile("ten"))
                                    .wait(moveGap)
                                    .move(atNine)
                                    .screenshot(device.screenshotFile("nine-again")));
    ASSERT_EQ(run.status, 124) << run.errors;

    struct Step {
        const char* shot;
        int value;
        bool shown;
    };
    for (Step step : {Step{"rest", 0, true}, Step{"nine", 9, true}, Step{"ten", 10, false},
                      Step{"nine-again", 9, true}}) {
        SCOPED_TRACE(step.shot);
        Image shot = device.screenshot(step.shot);
        EXPECT_EQ(shownValue(shot, vga, turnOff), step.value);
        EXPECT_EQ(captionShown(shot, turnOff, step.value), step.shown);
        EXPECT_TRUE(captionShown(shot, restart, 0)) << "the restart caption stays";
        EXPECT_TRUE(captionShown(shot, sleep, 0)) << "the sleep caption stays";
    }
}

// Released at rest at 98, the knob returns in 25 ms ticks, each halving the way left (less one):
// 48, 23, 11, 5, 2, 0. The caption comes back with the first value below 10.
TEST(Caption, ComesBackWhenTheSpringBackGoesBelowTen) {
    SimulatedDevice device;
    Point knob = vga.knobCentre(turnOff, 0);
    Point held{vga.fingerXFor(turnOff, 98), knob.y};
    Script script;
    script.press(knob).wait(moveGap).move(held).wait(100).move(held).wait(100).move(held);
    script.screenshot(device.screenshotFile("held")).release();
    constexpr int ticks = 7, tick = 25;
    for (int i = 0; i < ticks; ++i) {
        script.wait(tick).screenshot(device.screenshotFile("tick" + std::to_string(i)));
    }
    PowerRun run = device.power(script);
    ASSERT_EQ(run.status, 124) << run.errors;
    EXPECT_EQ(run.powerRequests(), std::vector<std::string>{});

    Image held98 = device.screenshot("held");
    EXPECT_EQ(shownValue(held98, vga, turnOff), 98);
    EXPECT_FALSE(captionShown(held98, turnOff, 98));
    const int expected[ticks] = {48, 23, 11, 5, 2, 0, 0};
    for (int i = 0; i < ticks; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        Image shot = device.screenshot("tick" + std::to_string(i));
        int value = shownValue(shot, vga, turnOff);
        EXPECT_NEAR(value, expected[i], 1);
        EXPECT_EQ(captionShown(shot, turnOff, expected[i]), expected[i] < 10);
    }
}

} // namespace
} // namespace e2e
