// The device's configuration, kept in device.json in the device folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wince::device {

struct DeviceConfig {
    int width = 480;
    int height = 640;
    int dpi = 192;
    bool vendorLibrary = false;

    // "qvga" (240x320, 96 DPI), "vga" (480x640, 192 DPI), "wvga" (480x800, 192 DPI) or "WxH"
    // (96 DPI below 480 pixels of width, else 192).
    static std::optional<DeviceConfig> fromPreset(std::string_view preset);

    static std::optional<DeviceConfig> load(const std::filesystem::path& file, std::string* error);
    // The configuration a device.json holds; the reason otherwise, without the file's name.
    static std::optional<DeviceConfig> parse(std::string_view text, std::string* error);
    bool save(const std::filesystem::path& file, std::string* error) const;
};

constexpr int maximumScreenSide = 4096;
constexpr int maximumDpi = 1000;

} // namespace wince::device
