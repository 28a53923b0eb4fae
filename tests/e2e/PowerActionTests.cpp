// Holding the power button and sliding a knob to its end, or tapping "Cancel", on a VGA device
// with and without the vendor's library: what the device is asked to do and how the program ends.
#include "PageLayout.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using Requests = std::vector<std::string>;

const PageLayout vga = PageLayout::forScreen(480, 640);
enum Slider { turnOff, restart, sleep };

int exitCodeLogged(const PowerRun& run) {
    auto exits = run.eventsNamed("exit");
    return exits.size() == 1 ? int(exits[0].number("code")) : -1;
}

// A slide of the knob from its rest to beyond the end of its track.
Script slideToTheEnd(const PageLayout& page, int slider) {
    Point knob = page.knobCentre(slider, 0);
    return Script().drag(knob, {page.sliders[slider].track.right + 10, knob.y}, 500);
}

struct SlideCase {
    const char* name;
    bool vendorLibrary;
    Slider slider;
    Requests requests;
};

class SlideToTheEnd : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideToTheEnd, RequestsItsActionAndEndsWithZero) {
    SimulatedDevice device({"vga", GetParam().vendorLibrary});
    PowerRun run = device.power(slideToTheEnd(vga, GetParam().slider));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(exitCodeLogged(run), 0);
    EXPECT_EQ(run.powerRequests(), GetParam().requests);
    EXPECT_TRUE(run.eventsNamed("messagebox").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Vga, SlideToTheEnd,
    ::testing::Values(
        SlideCase{"TurnOffThroughTheVendor", true, turnOff, {"vendor-device-off"}},
        SlideCase{"TurnOffWithoutTheVendor",
                  false,
                  turnOff,
                  {"shell-power-off 8 0", "power 0x00020000 0x1000"}},
        SlideCase{"RestartWithTheVendor", true, restart, {"power 0x00800000 0x1000"}},
        SlideCase{"RestartWithoutTheVendor", false, restart, {"power 0x00800000 0x1000"}},
        SlideCase{"SleepWithTheVendor", true, sleep, {"power 0x00100000 0x1000"}},
        SlideCase{"SleepWithoutTheVendor", false, sleep, {"power 0x00100000 0x1000"}}),
    [](const auto& info) { return info.param.name; });

TEST(Cancel, EndsWithZeroAndRequestsNothing) {
    SimulatedDevice device({"vga", true});
    PowerRun run = device.power(Script().tap(vga.button.centre()));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(exitCodeLogged(run), 0);
    EXPECT_EQ(run.powerRequests(), Requests{});
}

// The knob is held still at a value before the finger lifts, so that no flick carries it on.
Script holdAndRelease(const PageLayout& page, int slider, int value) {
    Point knob = page.knobCentre(slider, 0);
    Point held{page.fingerXFor(slider, value), knob.y};
    return Script()
        .press(knob)
        .wait(10)
        .move(held)
        .wait(100)
        .move(held)
        .wait(100)
        .move(held)
        .release();
}

struct ReleaseCase {
    int value;
    Requests requests;
    int status;
};

class ReleaseAt : public ::testing::TestWithParam<ReleaseCase> {};

// 99 is the first value that acts; a release below it springs back and the program stays up
// until the run's idle time ends it (124).
TEST_P(ReleaseAt, ActsFromNinetyNineOn) {
    SimulatedDevice device;
    PowerRun run = device.power(holdAndRelease(vga, turnOff, GetParam().value));
    EXPECT_EQ(run.powerRequests(), GetParam().requests);
    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    EXPECT_EQ(run.eventsNamed("idle-end").size(), GetParam().status == 124 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Vga, ReleaseAt,
    ::testing::Values(ReleaseCase{98, {}, 124},
                      ReleaseCase{99, {"shell-power-off 8 0", "power 0x00020000 0x1000"}, 0}),
    [](const auto& info) { return std::to_string(info.param.value); });

} // namespace
} // namespace e2e
