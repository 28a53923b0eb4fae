// wmsim create on real folders: the layout of a new device and the refusal of bad input.
#include "tests/sim/WmsimRunner.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceConfig.h"
#include "platform/base/PngCodec.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Creates devices in temporary folders and then inspects what lies on disk: the configuration, the
// home picture, the system files. Tests of success load device.json through DeviceConfig or decode
// home.png with the helper here, so sizes and DPI are compared as the platform itself reads them.
// Tests of refusals look at the folder instead, since a refused `create` must leave nothing new
// and must not touch an existing device. The helper reports a failed decode but still returns the
// image, so its callers go on to compare whatever it holds.
wince::png::DecodedImage decode(const fs::path& file) {
    std::string bytes = readFile(file);
    wince::png::DecodedImage image;
    std::string error;
    // ASSERT_TRUE would not compile here, because it returns without a value from a function that
    // must return one.
    EXPECT_TRUE(wince::png::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      image, &error))
        << file << ": " << error;
    return image;
}

TEST(Create, ScreenPresetsAndDpi) {
    // Size and DPI belong together: 240x320 and 320x240 give 96, the larger screens here 192. An
    // explicit --dpi wins over that, as 131 does for qvga, and no option at all equals vga.
    struct Case {
        std::vector<std::string> options;
        int width, height, dpi;
    } cases[] = {
        {{}, 480, 640, 192},
        {{"--screen", "qvga"}, 240, 320, 96},
        {{"--screen", "vga"}, 480, 640, 192},
        {{"--screen", "wvga"}, 480, 800, 192},
        {{"--screen", "800x480"}, 800, 480, 192},
        {{"--screen", "320x240"}, 320, 240, 96},
        {{"--screen", "qvga", "--dpi", "131"}, 240, 320, 131},
    };
    for (const auto& c : cases) {
        // A folder of its own for each case, since `create` refuses a path that already holds a
        // device.
        TemporaryFolder folder;
        std::vector<std::string> arguments{"create", (folder / "device").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        auto result = runWmsim(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        std::string error;
        auto config = wince::device::DeviceConfig::load(folder / "device" / "device.json", &error);
        // Stops the test when loading failed, because the lines below dereference `config`.
        ASSERT_TRUE(config) << error;
        EXPECT_EQ(config->width, c.width);
        EXPECT_EQ(config->height, c.height);
        EXPECT_EQ(config->dpi, c.dpi);
        EXPECT_FALSE(config->vendorLibrary);
        auto home = decode(folder / "device" / "home.png");
        EXPECT_EQ(home.width, uint32_t(c.width));
        EXPECT_EQ(home.height, uint32_t(c.height));
    }
}

TEST(Create, LaysOutTheSystemFolder) {
    TemporaryFolder folder;
    fs::path device = folder / "device";
    ASSERT_EQ(runWmsim({"create", device.string()}).status, 0);
    fs::path data = wince::device::dataDirectory();
    for (const char* name : {"DejaVuSans.ttf", "PowerOffWarning.exe"}) {
        EXPECT_EQ(readFile(device / "Windows" / name), readFile(data / name)) << name;
    }
    // The number before # counts the characters after it: 28 for the path and 2 for its quotes
    // make 30.
    EXPECT_EQ(readFile(device / "Windows" / "Long_Power.lnk"),
              "30#\"\\Windows\\PowerOffWarning.exe\"");
    EXPECT_FALSE(fs::exists(device / "Windows" / "HTCUtil.dll"));

    TemporaryFolder vendorFolder;
    fs::path vendor = vendorFolder / "device";
    ASSERT_EQ(runWmsim({"create", vendor.string(), "--vendor-off"}).status, 0);
    EXPECT_EQ(readFile(vendor / "Windows" / "HTCUtil.dll"), readFile(data / "HTCUtil.dll"));
    std::string error;
    EXPECT_TRUE(wince::device::DeviceConfig::load(vendor / "device.json", &error)->vendorLibrary);
}

// The power screen draws over a dimmed copy of the home screen; a dark or flat picture would
// hide whether that worked.
TEST(Create, HomeScreenIsBrightAndColourful) {
    TemporaryFolder folder;
    ASSERT_EQ(runWmsim({"create", (folder / "device").string(), "--screen", "qvga"}).status, 0);
    auto home = decode(folder / "device" / "home.png");
    double luminance = 0;
    std::set<uint32_t> colours;
    for (uint32_t argb : home.pixels) {
        int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        // The weights add up to 1, so a pixel gives 0 to 255: white 255, pure red about 76.
        luminance += 0.299 * r + 0.587 * g + 0.114 * b;
        // Alpha is masked off, so pixels that differ just in transparency count as one colour.
        colours.insert(argb & 0xFFFFFF);
    }
    // A picture without pixels fails too, because 0/0 is not a number and compares false.
    EXPECT_GT(luminance / home.pixels.size(), 150.0);
    EXPECT_GE(colours.size(), 8u);
}

TEST(Create, HomeImageIsCopiedAsGiven) {
    TemporaryFolder folder;
    fs::path image = folder / "mine.png";
    // 100x50 differs from the default 480x640, so a second device that drew its own home screen
    // could not have the same bytes.
    ASSERT_EQ(runWmsim({"create", (folder / "first").string(), "--screen", "100x50"}).status, 0);
    fs::copy_file(folder / "first" / "home.png", image);
    ASSERT_EQ(runWmsim({"create", (folder / "second").string(), "--home", image.string()}).status,
              0);
    EXPECT_EQ(readFile(folder / "second" / "home.png"), readFile(image));
}

TEST(Create, AnEmptyFolderMayBecomeADevice) {
    TemporaryFolder folder;
    fs::create_directory(folder / "device");
    EXPECT_EQ(runWmsim({"create", (folder / "device").string()}).status, 0);
    EXPECT_TRUE(fs::exists(folder / "device" / "device.json"));
}

TEST(Create, BadInputIsRefusedAndNothingIsMade) {
    TemporaryFolder folder;
    // Readable but not a picture, which separates "not a usable PNG" from the "cannot read" of the
    // missing file.
    writeFile(folder / "text.png", "this is not a picture");
    std::string device = (folder / "device").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"create", device, "--screen", "xga"}, "unknown screen xga"},
        {{"create", device, "--screen", "0x100"}, "unknown screen"},
        {{"create", device, "--screen", "5000x100"}, "unknown screen"},
        {{"create", device, "--screen", "480x"}, "unknown screen"},
        {{"create", device, "--dpi", "0"}, "--dpi wants a number"},
        {{"create", device, "--dpi", "96dpi"}, "--dpi wants a number"},
        {{"create", device, "--home", (folder / "missing.png").string()}, "cannot read"},
        {{"create", device, "--home", (folder / "text.png").string()}, "not a usable PNG"},
        {{"create", device, "--colour", "red"}, "unknown option --colour"},
        {{"create", device, "--screen"}, "--screen needs a value"},
        {{"create"}, "missing DIR"},
        {{"create", device, "other"}, "unexpected argument other"},
        {{"make", device}, "unknown command make"},
    };
    for (const auto& c : cases) {
        auto result = runWmsim(c.arguments);
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in: " << result.err;
        // Checked in each round, because the rows share one path and a folder left by one would
        // blur the result of the next.
        EXPECT_FALSE(fs::exists(device)) << c.message;
    }
}

TEST(Create, AnExistingDeviceIsNeverOverwritten) {
    TemporaryFolder folder;
    fs::path device = folder / "device";
    ASSERT_EQ(runWmsim({"create", device.string()}).status, 0);
    writeFile(device / "Windows" / "mine.txt", "keep me");
    auto before = wmsim::test::snapshot(device);
    // Asks for another screen than the first run, so an overwrite would show in device.json and
    // home.png.
    auto result = runWmsim({"create", device.string(), "--screen", "qvga"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("already exists"), std::string::npos) << result.err;
    EXPECT_EQ(wmsim::test::snapshot(device), before);
}

} // namespace
