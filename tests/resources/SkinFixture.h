// Small real PNG files on a test device: a package's resource folder with the 21 skin files and
// the two fonts, and a way to read an image's size back.
#pragma once

#include "platform/device/TestDevice.h"
#include "platform/base/PngCodec.h"
#include "resources/SkinPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr char16_t resourceFolder[] = u"\\Program Files\\Haltora\\resources\\VGA\\";
constexpr char16_t programPath[] = u"\\Program Files\\Haltora\\Haltora.exe";
constexpr char16_t markerPath[] = u"\\Program Files\\Haltora\\resources\\VGA\\AlreadyScalled.txt";

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Size&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << " x " << size.height;
}

// An opaque image: its left half `left`, its right half `right` (0xAARRGGBB).
inline std::string pngBytes(Size size, uint32_t left, uint32_t right) {
    std::vector<uint32_t> pixels(size_t(size.width) * size.height);
    for (uint32_t y = 0; y < size.height; ++y) {
        for (uint32_t x = 0; x < size.width; ++x) {
            pixels[size_t(y) * size.width + x] = x < size.width / 2 ? left : right;
        }
    }
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(wince::png::encodePngFromPremultiplied(pixels.data(), size.width, size.height,
                                                       size.width, png, &error))
        << error;
    return std::string(png.begin(), png.end());
}

// Two ARGB colours whose channels differ by at most 2: the rounding of a resampling filter.
inline bool nearColour(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
        if (difference < -2 || difference > 2) {
            return false;
        }
    }
    return true;
}

inline wince::png::DecodedImage decodeFile(const wince::test::TestDevice& device,
                                           const std::u16string& path) {
    std::string bytes = device.readFile(path);
    wince::png::DecodedImage image;
    std::string error;
    wince::png::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image,
                          &error);
    return image;
}

inline Size pngSize(const wince::test::TestDevice& device, const std::u16string& path) {
    wince::png::DecodedImage image = decodeFile(device, path);
    return {image.width, image.height};
}

// Every skin file gets its own size, so that a file shrunk twice or not at all shows.
inline Size skinFileSize(int index) {
    return {uint32_t(60 + 8 * index), uint32_t(24 + 2 * index)};
}

inline void installResources(wince::test::TestDevice& device) {
    for (int i = 0; i < skinFileCount; ++i) {
        device.writeFile(resourceFolder + std::u16string(skinFiles[i].fileName),
                         pngBytes(skinFileSize(i), 0xFFFF0000, 0xFF0000FF));
    }
    device.writeFile(std::u16string(resourceFolder) + u"HelveticaNeue LT 35 Thin.ttf", "thin");
    device.writeFile(std::u16string(resourceFolder) + u"HelveticaNeueOTS.TTF", "regular");
}

// HKEY_LOCAL_MACHINE\SOFTWARE\Velmora_Haltora, created when missing; the caller closes it.
inline HKEY settingsKey() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    return key;
}

inline void storeSetting(LPCWSTR name, DWORD type, const std::string& bytes) {
    HKEY key = settingsKey();
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   DWORD(bytes.size()));
    RegCloseKey(key);
}

// A DWORD as the registry stores it, low byte first.
inline std::string dwordBytes(DWORD value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

inline wince::test::TestDeviceOptions screen(int width, int height) {
    wince::test::TestDeviceOptions options;
    options.width = width;
    options.height = height;
    options.dpi = width < 480 ? 96 : 192;
    options.programPath = programPath;
    return options;
}

} // namespace fixture
