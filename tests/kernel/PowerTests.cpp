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
    EXPECT_EQ(events[0]["state"].asInteger(), POWER_STATE_OFF);
    EXPECT_EQ(events[0]["flags"].asInteger(), POWER_FORCE);
    EXPECT_TRUE(events[0]["name"].isNull());
    EXPECT_EQ(events[1]["state"].asInteger(), POWER_STATE_RESET);
    EXPECT_EQ(events[1]["flags"].asInteger(), 0);
    EXPECT_EQ(events[1]["name"].asString(), "resuming");
    EXPECT_TRUE(device.events("exit").empty());
}
