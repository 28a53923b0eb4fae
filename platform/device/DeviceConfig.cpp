/*
 * Turns a preset name or a device's JSON file into a screen size, DPI and vendor library flag, and
 * writes them back as JSON. load reads the file and leaves the checking to parse, which refuses
 * anything but whole numbers within the limits. Failures come back as an empty result, with a
 * reason where the caller passed a string for it.
 */
#include "DeviceConfig.h"

#include "platform/base/HostFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>

namespace wince::device {

namespace {

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= maximumScreenSide && height <= maximumScreenSide;
}

// A whole number of the object within low..high. It is compared as a double, so that a number
// past any integer type is refused rather than cut down to one in range (4294967776 is not 480).
std::optional<int> wholeNumberWithin(const nlohmann::json& object, const char* name, int low,
                                     int high) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_number()) {
        return std::nullopt;
    }
    // 480.0 is accepted as 480, while 480.5 and the string "480" are refused.
    double value = found->get<double>();
    if (!(value >= low && value <= high) || value != std::floor(value)) {
        return std::nullopt;
    }
    return int(value);
}

// The library's text without its "[json.exception...] " prefix.
std::string reasonOf(const nlohmann::json::exception& failure) {
    // The view points into the exception's own text, so the result is copied into a string. A
    // message without the prefix is returned whole.
    std::string_view text = failure.what();
    auto end = text.find("] ");
    return std::string(end == std::string_view::npos ? text : text.substr(end + 2));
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
    // Anything else must read as width, a small x and height, such as 320x240.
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
    // Each number must use up its whole text: "480x640a" stops before the a, and "1x2x3" stops at
    // the second x, so both are refused. A minus sign does parse, but validSize rejects the
    // result.
    if (widthError != std::errc() || heightError != std::errc() ||
        widthEnd != widthText.data() + widthText.size() ||
        heightEnd != heightText.data() + heightText.size() || !validSize(width, height)) {
        return std::nullopt;
    }
    // The DPI follows from the width alone: 320x240 gets 96 and 480x800 gets 192.
    return DeviceConfig{width, height, width < 480 ? 96 : 192, false};
}

std::optional<DeviceConfig> DeviceConfig::load(const std::filesystem::path& file,
                                               std::string* error) {
    std::optional<std::string> text = readHostFile(file, HostFileKind::DeviceOwn, error);
    if (!text) {
        return std::nullopt;
    }
    std::string reason;
    auto config = parse(*text, &reason);
    // parse knows nothing of the file, so its path is put in front of the reason here. A read
    // failure has returned above.
    if (!config && error) {
        *error = file.string() + ": " + reason;
    }
    return config;
}

std::optional<DeviceConfig> DeviceConfig::parse(std::string_view text, std::string* error) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range& failure) { // a number past any double
        if (error) {
            *error = "a number out of range: " + reasonOf(failure);
        }
        return std::nullopt;
    } catch (const nlohmann::json::exception& failure) {
        if (error) {
            *error = reasonOf(failure);
        }
        return std::nullopt;
    }
    if (!json.is_object()) {
        if (error) {
            *error = "not an object";
        }
        return std::nullopt;
    }
    auto width = wholeNumberWithin(json, "width", 1, maximumScreenSide);
    auto height = wholeNumberWithin(json, "height", 1, maximumScreenSide);
    auto dpi = wholeNumberWithin(json, "dpi", 1, maximumDpi);
    if (!width || !height || !dpi) {
        if (error) {
            *error = "screen size or DPI out of range (sides 1 to " +
                     std::to_string(maximumScreenSide) + ", DPI 1 to " +
                     std::to_string(maximumDpi) + ")";
        }
        return std::nullopt;
    }
    auto vendor = json.find("vendorLibrary");
    // Optional, unlike the numbers: a missing or non-boolean value counts as false. The type test
    // comes before get, which throws on any other type.
    bool vendorLibrary = vendor != json.end() && vendor->is_boolean() && vendor->get<bool>();
    return DeviceConfig{*width, *height, *dpi, vendorLibrary};
}

// Writes the same four keys that parse reads, replacing whatever the file held.
bool DeviceConfig::save(const std::filesystem::path& file, std::string* error) const {
    nlohmann::json object{
        {"width", width}, {"height", height}, {"dpi", dpi}, {"vendorLibrary", vendorLibrary}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << object.dump() << "\n";
    if (!out) {
        if (error) {
            *error = "cannot write " + file.string();
        }
        return false;
    }
    return true;
}

} // namespace wince::device
