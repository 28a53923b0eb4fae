// The test API: a throw-away device in a temporary folder, attached to the test process with a
// virtual clock and no window. Tests drive it through the platform (messages, touch, time) and
// look at what it observed: screen pixels, the event log, files and the registry.
#pragma once

#include "Device.h"
#include "Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wince::test {

struct TestDeviceOptions {
    int width = 480;
    int height = 640;
    int dpi = 192;
    // What the screen shows before the program draws: 0xRRGGBB for each pixel.
    std::function<uint32_t(int x, int y)> home = [](int, int) { return 0xFFFFFFu; };
    // Device path the program was "started as" (GetModuleFileNameW).
    std::u16string programPath = u"\\Program Files\\Test\\test.exe";
    bool systemFont = true; // copy the system font into \Windows
    // Handed to the device, which writes a byte to it and closes it at the first idle.
    std::optional<int> firstFrameDescriptor = std::nullopt;
};

class ScriptBuilder;

class TestDevice {
public:
    explicit TestDevice(TestDeviceOptions options = {});
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    device::Device& device() { return *device_; }
    const std::filesystem::path& root() const { return root_; }

    // The host file behind a device path such as "\Windows\x.txt" (no case folding).
    std::filesystem::path hostPath(std::u16string_view devicePath) const;
    void writeFile(std::u16string_view devicePath, std::string_view bytes);
    std::string readFile(std::u16string_view devicePath) const;
    bool fileExists(std::u16string_view devicePath) const;

    // The raw 5-6-5 framebuffer pixel, and what the screen shows there (overlays included) as
    // 0xRRGGBB.
    uint16_t pixel565(int x, int y) const;
    uint32_t shownPixel(int x, int y) const;
    bool saveScreenshot(const std::filesystem::path& file) const;

    // Events logged so far, in order; each is a JSON object.
    std::vector<device::JsonValue> events() const;
    std::vector<device::JsonValue> events(std::string_view name) const;

    // Appends commands to the input script; the program's message loop plays them.
    ScriptBuilder script();

    uint32_t now() const { return device_->now(); }
    void advanceClock(uint32_t milliseconds) { device_->clock().advanceBy(milliseconds); }

private:
    std::filesystem::path folder_; // holds the device folder and, beside it, the event log
    std::filesystem::path root_;
    device::Device* device_ = nullptr;
};

class ScriptBuilder {
public:
    explicit ScriptBuilder(device::ScriptRunner& runner) : runner_(runner) {}
    ScriptBuilder& wait(int milliseconds);
    ScriptBuilder& press(int x, int y);
    ScriptBuilder& move(int x, int y);
    ScriptBuilder& release();
    ScriptBuilder& tap(int x, int y);
    ScriptBuilder& drag(int x1, int y1, int x2, int y2, int milliseconds, int steps = 20);
    ScriptBuilder& key(device::Key key);
    ScriptBuilder& keyDown(device::Key key);
    ScriptBuilder& keyUp(device::Key key);
    ScriptBuilder& rotate();
    ScriptBuilder& screenshot(const std::string& file);
    // Runs `check` when the program is idle at this point of the script.
    ScriptBuilder& call(std::function<void()> check);

private:
    ScriptBuilder& add(device::ScriptCommand command);
    ScriptBuilder& addKey(device::ScriptCommand::Kind kind, device::Key key);
    device::ScriptRunner& runner_;
};

// Channels of a 5-6-5 pixel.
inline int red5(uint16_t pixel) {
    return pixel >> 11;
}
inline int green6(uint16_t pixel) {
    return (pixel >> 5) & 0x3F;
}
inline int blue5(uint16_t pixel) {
    return pixel & 0x1F;
}

} // namespace wince::test
