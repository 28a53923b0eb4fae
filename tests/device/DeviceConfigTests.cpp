/*
 * Checks how a device's configuration is saved to and loaded from a JSON file. Each test works in
 * a fresh temporary folder that is deleted afterwards, and most write the JSON text by hand so
 * that they can try input save would not produce. A load either gives a complete configuration or
 * gives none along with an error that starts with the file's path. The size and DPI values are
 * checked strictly, while an unsuitable vendorLibrary value merely counts as false.
 */
#include "platform/device/DeviceConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using wince::device::DeviceConfig;

namespace fs = std::filesystem;

namespace {

class DeviceConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a string it can write to;
        // afterwards pattern holds the name of the folder made.
        std::string pattern = (fs::temp_directory_path() / "device-config-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the whole text is on disk before the path is returned.
        std::ofstream(folder / "device.json", std::ios::binary) << text;
        return folder / "device.json";
    }

    fs::path folder;
};

TEST_F(DeviceConfigFile, WhatIsSavedLoadsAgain) {
    // The values are width, height, DPI and vendorLibrary in that order. They differ from one
    // another, so swapped fields would show.
    DeviceConfig saved{320, 240, 96, true};
    std::string error;
    ASSERT_TRUE(saved.save(folder / "device.json", &error)) << error;
    auto loaded = DeviceConfig::load(folder / "device.json", &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->width, 320);
    EXPECT_EQ(loaded->height, 240);
    EXPECT_EQ(loaded->dpi, 96);
    EXPECT_TRUE(loaded->vendorLibrary);
}

TEST_F(DeviceConfigFile, BadFilesGiveTheirReasonAndNoConfiguration) {
    const std::string outOfRange = "screen size or DPI out of range";
    // The two huge widths are 2^32 + 480 and 2^64 + 480, which would turn into a plausible 480 if
    // cut to 32 bits. The run of 100000 brackets checks that deep nesting ends in an error and
    // does not exhaust the stack.
    struct Case {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "parse error"},
        {"{\"width\": 480,", "parse error"},
        {"{} x", "parse error"},
        {"{\"width\": 1e400}", "a number out of range"},
        {std::string(100000, '['), "parse error"},
        {"[480, 640]", "not an object"},
        {"{\"width\":4294967776,\"height\":640,\"dpi\":192}", outOfRange}, // not 480
        {"{\"width\":18446744073709552096,\"height\":640,\"dpi\":192}", outOfRange},
        {"{\"width\":-480,\"height\":640,\"dpi\":192}", outOfRange},
        {"{\"width\":480.5,\"height\":640,\"dpi\":192}", outOfRange},
        {"{\"width\":\"480\",\"height\":640,\"dpi\":192}", outOfRange},
        {"{\"width\":4097,\"height\":640,\"dpi\":192}", outOfRange},
        {"{\"width\":480,\"height\":640,\"dpi\":1001}", outOfRange},
        {"{\"width\":480,\"height\":640}", outOfRange},
    };
    for (const auto& c : cases) {
        fs::path file = write(c.text);
        std::string error;
        EXPECT_FALSE(DeviceConfig::load(file, &error)) << c.text.substr(0, 60);
        // Finding the prefix at position 0 means the message starts with the path. The texts are
        // cut to 60 characters in failure messages because of the very long one.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 60) << ": " << error;
    }
}

TEST_F(DeviceConfigFile, AMissingFileCannotBeOpened) {
    std::string error;
    EXPECT_FALSE(DeviceConfig::load(folder / "device.json", &error));
    EXPECT_EQ(error.rfind((folder / "device.json").string() + ": cannot open it", 0), 0u) << error;
}

TEST_F(DeviceConfigFile, AWholeNumberWrittenWithAFractionIsTaken) {
    std::string error;
    // 480.0 and 6.4e2 are whole numbers in value, 480 and 640, and are taken; 480.5 in the test
    // above is not. What counts is the value, not the spelling.
    auto config =
        DeviceConfig::load(write("{\"width\":480.0,\"height\":6.4e2,\"dpi\":192}"), &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->width, 480);
    EXPECT_EQ(config->height, 640);
}

TEST_F(DeviceConfigFile, OnlyATrueVendorLibraryCounts) {
    // None of these is the JSON value true. They leave the flag false but do not make the file
    // invalid, unlike a width of the wrong type.
    for (const char* vendor : {"false", "1", "\"yes\"", "null"}) {
        std::string error;
        auto config = DeviceConfig::load(
            write(std::string("{\"width\":480,\"height\":640,\"dpi\":192,\"vendorLibrary\":") +
                  vendor + "}"),
            &error);
        ASSERT_TRUE(config) << error;
        EXPECT_FALSE(config->vendorLibrary) << vendor;
    }
}

} // namespace
