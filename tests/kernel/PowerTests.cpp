/*
 * Checks that a request to power off or reset succeeds and is recorded as a power event with its
 * state, flags and name, while no exit event follows.
 */
#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>
#include <pm.h>
#include <windows.h>

using wince::test::TestDevice;

TEST(SetSystemPowerState, LogsTheRequestAndKeepsTheDeviceRunning) {
    TestDevice device;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_OFF, POWER_FORCE), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(SetSystemPowerState(u"resuming", POWER_STATE_RESET, 0), DWORD(ERROR_SUCCESS));

    auto events = device.events("power");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].number("state"), POWER_STATE_OFF);
    EXPECT_EQ(events[0].number("flags"), POWER_FORCE);
    // The first request passed a null name, so the event must leave the field out.
    EXPECT_FALSE(events[0].has("name"));
    EXPECT_EQ(events[1].number("state"), POWER_STATE_RESET);
    EXPECT_EQ(events[1].number("flags"), 0);
    EXPECT_EQ(events[1].text("name"), "resuming");
    EXPECT_TRUE(device.events("exit").empty());
}
