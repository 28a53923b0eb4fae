// A simulated device made by wmsim in a temporary folder with the package installed, on which
// the tests hold the power button with a script and read what the run logged and showed.
#pragma once

#include "Image.h"
#include "Script.h"
#include "platform/device/Json.h"
#include "tests/sim/WmsimRunner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct DeviceOptions {
    std::string screen = "vga"; // a preset or WxH, as `wmsim create --screen` takes it
    bool vendorLibrary = false;
    // A white previous screen: dimmed, it is one grey, so that every pixel the page draws over
    // it stands out.
    bool plainHome = false;
};

struct PowerRun {
    int status = -1;
    std::vector<wince::device::JsonValue> events;
    std::string errors; // wmsim's standard error

    std::vector<wince::device::JsonValue> eventsNamed(const std::string& name) const;
    // The power requests in order: "vendor-device-off", "shell-power-off 8 0" or
    // "power 0x00020000 0x1000" (state and flags).
    std::vector<std::string> powerRequests() const;
};

class SimulatedDevice {
public:
    // Creates the device and installs build/package on it; throws when wmsim fails.
    explicit SimulatedDevice(const DeviceOptions& options = {});

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path installFolder() const;  // \Program Files\Haltora
    std::filesystem::path resourceFolder() const; // its resources\VGA

    // Holds the power button with the script and reads the run's log.
    PowerRun power(const Script& script);

    // Where a script saves the screenshot `name`, and that screenshot after the run.
    std::filesystem::path screenshotFile(const std::string& name) const;
    Image screenshot(const std::string& name) const;

    // wmsim reg on this device; its standard output.
    std::string registry(const std::vector<std::string>& arguments) const;

private:
    wmsim::test::TemporaryFolder folder_;
    std::filesystem::path root_;
    int runs_ = 0;
};

// The package the build laid out, as it is installed.
std::filesystem::path packageFolder();

} // namespace e2e
