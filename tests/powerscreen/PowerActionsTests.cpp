/*
 * Checks which power requests turning off, restarting and sleeping leave in the log of a simulated
 * device. Each case first puts a vendor library, a library lacking the export, or nothing on the
 * device, then runs one action and compares the whole list that powerRequests returns. Turning off
 * uses the vendor library when its export is there and otherwise falls back to two requests;
 * restart and sleep make their own request even with the library present.
 */
#include "PowerEvents.h"

#include "platform/device/TestDevice.h"
#include "powerscreen/PowerActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using wince::test::TestDevice;

namespace {

enum class VendorLibrary { Absent, WithDeviceOff, WithoutDeviceOff };

struct ActionCase {
    const char* name;
    void (*action)();
    VendorLibrary vendor;
    std::vector<std::string> requests;
};

std::ostream& operator<<(std::ostream& out, const ActionCase& c) {
    return out << c.name;
}

// The comparison respects order, so the shell request has to be logged before the power state.
const std::vector<std::string> shellPowerOff = {"shell-power-off 8 0", "power 0x00020000 0x1000"};

const ActionCase actionCases[] = {
    {"TurnOffThroughTheVendorLibrary",
     turnOffDevice,
     VendorLibrary::WithDeviceOff,
     {"vendor-device-off"}},
    {"TurnOffWithoutTheVendorLibrary", turnOffDevice, VendorLibrary::Absent, shellPowerOff},
    {"TurnOffWhenTheVendorLibraryLacksItsExport", turnOffDevice, VendorLibrary::WithoutDeviceOff,
     shellPowerOff},
    {"Restart", restartDevice, VendorLibrary::WithDeviceOff, {"power 0x00800000 0x1000"}},
    {"Sleep", sleepDevice, VendorLibrary::WithDeviceOff, {"power 0x00100000 0x1000"}},
};

class PowerAction : public testing::TestWithParam<ActionCase> {};

void installVendorLibrary(TestDevice& device, VendorLibrary vendor) {
    if (vendor == VendorLibrary::Absent) {
        return;
    }
    // The simulator's stand-in for the vendor's library, or one without its export.
    std::filesystem::path library = vendor == VendorLibrary::WithDeviceOff
                                        ? wince::device::dataDirectory() / "HTCUtil.dll"
                                        : std::filesystem::path(LIBRARY_WITHOUT_EXPORT);
    std::ifstream in(library, std::ios::binary);
    // ASSERT_TRUE returns from the function it stands in, so this one has to return void.
    ASSERT_TRUE(in);
    device.writeFile(u"\\Windows\\HTCUtil.dll",
                     std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

TEST_P(PowerAction, RequestsItsPowerState) {
    TestDevice device;
    // The library has to be on the device before the action runs.
    installVendorLibrary(device, GetParam().vendor);
    GetParam().action();
    EXPECT_EQ(powerRequests(device), GetParam().requests);
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, PowerAction, testing::ValuesIn(actionCases),
                         [](const auto& info) { return std::string(info.param.name); });
