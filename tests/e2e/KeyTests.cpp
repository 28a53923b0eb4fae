// The device's keys and the time-out on a VGA device: Back and "Cancel" through the focus end the
// program with nothing requested, a held Action key on "Slide to turn off" turns the device off as
// a slide does, an early release requests nothing, and TimeoutSeconds ends an untouched page.
#include "PageChecks.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using Requests = std::vector<std::string>;

const PageLayout vga = PageLayout::forScreen(480, 640);
enum Slider { turnOff, restart, sleep };
const Requests turnOffWithoutTheVendor = {"shell-power-off 8 0", "power 0x00020000 0x1000"};

int exitCodeLogged(const PowerRun& run) {
    auto exits = run.eventsNamed("exit");
    return exits.size() == 1 ? int(exits[0]["code"].asInteger()) : -1;
}

int64_t exitTime(const PowerRun& run) {
    auto exits = run.eventsNamed("exit");
    return exits.size() == 1 ? exits[0]["t"].asInteger() : -1;
}

struct CancelCase {
    const char* name;
    Script script;
};

class CancelByKey : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelByKey, EndsWithZeroAndRequestsNothing) {
    SimulatedDevice device({"vga", true});
    PowerRun run = device.power(GetParam().script);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(exitCodeLogged(run), 0);
    EXPECT_EQ(run.powerRequests(), Requests{});
    EXPECT_TRUE(run.eventsNamed("messagebox").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Vga, CancelByKey,
    ::testing::Values(CancelCase{"Back", Script().wait(300).key("back")},
                      CancelCase{
                          "FourDownsAndAction",
                          Script().key("down").key("down").key("down").key("down").key("enter")}),
    [](const auto& info) { return info.param.name; });

struct HeldActionCase {
    const char* name;
    bool vendorLibrary;
    Requests requests;
};

class HeldAction : public ::testing::TestWithParam<HeldActionCase> {};

// Half a second in, the knob is half-way; at the end the same requests as a slide's follow.
TEST_P(HeldAction, OnSlideToTurnOffTurnsTheDeviceOffAsASlideDoes) {
    SimulatedDevice device({"vga", GetParam().vendorLibrary});
    PowerRun run = device.power(Script()
                                    .key("down")
                                    .keyDown("enter")
                                    .wait(500)
                                    .screenshot(device.screenshotFile("half"))
                                    .wait(700));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.powerRequests(), GetParam().requests);
    EXPECT_NEAR(shownValue(device.screenshot("half"), vga, turnOff), 50, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Vga, HeldAction,
    ::testing::Values(HeldActionCase{"ThroughTheVendor", true, {"vendor-device-off"}},
                      HeldActionCase{"WithoutTheVendor", false, turnOffWithoutTheVendor}),
    [](const auto& info) { return info.param.name; });

// Let go at 90, the knob springs back; the program stays up until the run's idle time ends it.
TEST(HeldAction, LetGoEarlyRequestsNothing) {
    SimulatedDevice device;
    PowerRun run = device.power(
        Script().key("down").keyDown("enter").wait(900).keyUp("enter").wait(400).screenshot(
            device.screenshotFile("back")));
    EXPECT_EQ(run.status, 124) << run.errors;
    EXPECT_EQ(run.powerRequests(), Requests{});
    EXPECT_EQ(shownValue(device.screenshot("back"), vga, turnOff), 0);
}

// The page comes up at 0 ms of device time; untouched, it ends at 3000 ms as "Cancel" does. A
// tap starts the count again.
TEST(Timeout, ThreeSecondsEndThePageUntouched) {
    SimulatedDevice device;
    device.registry({"set", "HKLM\\SOFTWARE\\Velmora_Haltora", "TimeoutSeconds", "REG_DWORD", "3"});
    PowerRun untouched = device.power(Script().wait(10000));
    EXPECT_EQ(untouched.status, 0) << untouched.errors;
    EXPECT_EQ(exitTime(untouched), 3000);
    EXPECT_EQ(untouched.powerRequests(), Requests{});
    EXPECT_TRUE(untouched.eventsNamed("idle-end").empty());

    PowerRun tapped = device.power(Script().wait(2000).tap({10, 600}).wait(10000));
    EXPECT_EQ(tapped.status, 0) << tapped.errors;
    EXPECT_EQ(exitTime(tapped), 5050);
}

TEST(Timeout, NoneWithoutTheValue) {
    SimulatedDevice device;
    PowerRun run = device.power(Script().wait(5000));
    EXPECT_EQ(run.status, 124) << run.errors;
    EXPECT_EQ(exitTime(run), 15000);
}

} // namespace
} // namespace e2e
