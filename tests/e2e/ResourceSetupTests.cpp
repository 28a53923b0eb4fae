// What the program leaves on the device the first times it starts: the fonts in \Windows and
// their mark in the registry, and on a small screen the skin shrunk once in place, with the
// marker file that keeps it from being shrunk again.
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;

const std::string programKey = "HKLM\\SOFTWARE\\Velmora_Haltora";
const std::string marker = "AlreadyScalled.txt";
const char* const fonts[] = {"HelveticaNeue LT 35 Thin.ttf", "HelveticaNeueOTS.TTF"};

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

std::map<std::string, Size> skinSizes(const fs::path& folder) {
    std::map<std::string, Size> sizes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            Image image = Image::load(entry.path());
            sizes[entry.path().filename().string()] = {image.width(), image.height()};
        }
    }
    return sizes;
}

std::map<std::string, Size> halved(std::map<std::string, Size> sizes) {
    for (auto& [name, size] : sizes) {
        size = {size.width / 2, size.height / 2};
    }
    return sizes;
}

TEST(FirstStart, CopiesTheFontsAndMarksThem) {
    SimulatedDevice device;
    for (const char* font : fonts) {
        EXPECT_FALSE(fs::exists(device.root() / "Windows" / font)) << font;
    }
    ASSERT_EQ(device.power(Script()).status, 124);
    for (const char* font : fonts) {
        EXPECT_EQ(readFile(device.root() / "Windows" / font),
                  readFile(packageFolder() / "resources" / "VGA" / font))
            << font;
    }
    std::string key = device.registry({"query", programKey});
    EXPECT_NE(
        key.find("SourcesDirectory    REG_SZ    \\Program Files\\Haltora\\resources\\VGA\\\n"),
        std::string::npos)
        << key;
    EXPECT_NE(key.find("velmoraVersion    REG_DWORD    0x66666666\n"), std::string::npos) << key;
}

TEST(FirstStart, ShrinksTheSkinOnceOnASmallScreen) {
    SimulatedDevice device({"qvga"});
    auto full = skinSizes(packageFolder() / "resources" / "VGA");
    ASSERT_EQ(full.size(), 21u);
    ASSERT_EQ(skinSizes(device.resourceFolder()), full);

    ASSERT_EQ(device.power(Script()).status, 124);
    EXPECT_EQ(readFile(device.resourceFolder() / marker), "Your resources are already scalled!");
    EXPECT_EQ(skinSizes(device.resourceFolder()), halved(full));

    ASSERT_EQ(device.power(Script()).status, 124);
    EXPECT_EQ(skinSizes(device.resourceFolder()), halved(full)) << "shrunk a second time";
}

TEST(FirstStart, LeavesTheSkinAloneOnAVgaScreen) {
    SimulatedDevice device;
    ASSERT_EQ(device.power(Script()).status, 124);
    EXPECT_FALSE(fs::exists(device.resourceFolder() / marker));
    for (const auto& entry : fs::directory_iterator(packageFolder() / "resources" / "VGA")) {
        EXPECT_EQ(readFile(device.resourceFolder() / entry.path().filename()),
                  readFile(entry.path()))
            << entry.path().filename();
    }
}

// Without the registry's record and without the folder beside the program, the program says
// where it looked and ends with 0, before any page is shown.
TEST(MissingResources, NamesTheFolderAndEndsWithZero) {
    SimulatedDevice device;
    device.registry({"delete", programKey, "SourcesDirectory"});
    fs::remove_all(device.installFolder() / "resources");
    // The shortcut starts the copy in \Windows, so the program looks beside it.
    PowerRun run = device.power(Script());
    EXPECT_EQ(run.status, 0) << run.errors;
    auto boxes = run.eventsNamed("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text("caption"), "Resource not available!");
    EXPECT_EQ(boxes[0].text("text"),
              "Could not find resources for your application...\r\nCheck this directory:\r\n"
              "\\Windows\\resources\\VGA\\");
}

} // namespace
} // namespace e2e
