#include "DeviceConfig.h"

#include "HostFile.h"
#include "Json.h"

#include <charconv>
#include <fstream>

namespace wince::device {

namespace {

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= maximumScreenSide && height <= maximumScreenSide;
}

} // namespace

std::optional<DeviceConfig> DeviceConfig::fromPreset(std::string_view preset) {
    if (preset == "vga") {
        return DeviceConfig{480, 640, 192, false};
    }
    if (preset == "qvga") {
        return DeviceConfig{240, 320, 96, false};
    }
    if (preset == "wvga") {
        return DeviceConfig{480, 800, 192, false};
    }
    auto separator = preset.find('x');
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    int width = 0, height = 0;
    auto widthText = preset.substr(0, separator), heightText = preset.substr(separator + 1);
    auto [widthEnd, widthError] =
        std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
    auto [heightEnd, heightError] =
        std::from_chars(heightText.data(), heightText.data() + heightText.size(), height);
    if (widthError != std::errc() || heightError != std::errc() ||
        widthEnd != widthText.data() + widthText.size() ||
        heightEnd != heightText.data() + heightText.size() || !validSize(width, height)) {
        return std::nullopt;
    }
    return DeviceConfig{width, height, width < 480 ? 96 : 192, false};
}

std::optional<DeviceConfig> DeviceConfig::load(const std::filesystem::path& file,
                                               std::string* error) {
    std::optional<std::string> text = readHostFile(file, HostFileKind::DeviceOwn, error);
    if (!text) {
        return std::nullopt;
    }
    std::string parseError;
    auto json = JsonValue::parse(*text, &parseError);
    if (!json || !json->isObject()) {
        if (error) {
            *error = file.string() + ": " + (json ? "not an object" : parseError);
        }
        return std::nullopt;
    }
    auto width = (*json)["width"].integerIn(1, maximumScreenSide);
    auto height = (*json)["height"].integerIn(1, maximumScreenSide);
    auto dpi = (*json)["dpi"].integerIn(1, maximumDpi);
    if (!width || !height || !dpi) {
        if (error) {
            *error = file.string() + ": screen size or DPI out of range (sides 1 to " +
                     std::to_string(maximumScreenSide) + ", DPI 1 to " +
                     std::to_string(maximumDpi) + ")";
        }
        return std::nullopt;
    }
    DeviceConfig config{int(*width), int(*height), int(*dpi), (*json)["vendorLibrary"].asBool()};
    return config;
}

bool DeviceConfig::save(const std::filesystem::path& file, std::string* error) const {
    JsonValue::Object object{
        {"width", width}, {"height", height}, {"dpi", dpi}, {"vendorLibrary", vendorLibrary}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << JsonValue(object).serialize() << "\n";
    if (!out) {
        if (error) {
            *error = "cannot write " + file.string();
        }
        return false;
    }
    return true;
}

} // namespace wince::device
