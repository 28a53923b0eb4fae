/*
 * Runs setUpResources on a simulated device and compares what it leaves in the global toolkit
 * state, the file system and the registry with expected results. A test first builds a TestDevice
 * with a screen size, then puts skin files, fonts and registry values on it, and only then makes
 * the call, since the outcome depends on what is already there. The case tables feed the
 * parameterised tests; the single tests cover colours, a missing resource folder, path building
 * and a font already present.
 */
#include "SkinFixture.h"

#include "platform/device/TestDevice.h"
#include "platform/base/Unicode.h"
#include "resources/ResourceSetup.h"
#include "resources/SkinPaths.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using fixture::Size;
using wince::test::TestDevice;

namespace {

constexpr char markerText[] = "Your resources are already scalled!";

struct StoredValue {
    DWORD type = 0;
    std::string bytes;
};

// Keeps the length the registry reports, so terminators and inner zeros survive for the
// comparison. A missing value gives std::nullopt, and so does one longer than the 1024-byte
// buffer, because the query then fails.
std::optional<StoredValue> storedValue(LPCWSTR name) {
    HKEY key = fixture::settingsKey();
    BYTE buffer[1024] = {};
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, buffer, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return StoredValue{type, std::string(reinterpret_cast<char*>(buffer), size)};
}

// Copies the code units as they lie in memory and adds no terminator; a caller that wants one
// stored appends u'\0' first.
std::string wideBytes(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Predicts a skin file's size by cutting off the fraction after each pass and keeping at least one
// pixel. With factor 0.5 and two passes, 68 x 26 becomes 34 x 13 and then 17 x 6; with 479 / 480
// and one pass, 60 x 24 becomes 59 x 23.
Size shrunk(Size size, double factor, int times) {
    for (int i = 0; i < times; ++i) {
        size = {std::max(1u, uint32_t(size.width * factor)),
                std::max(1u, uint32_t(size.height * factor))};
    }
    return size;
}

// What the end of the process would release before the program starts again.
void endProgram() {
    DeleteCriticalSection(&toolkit.paintLock);
    DeleteCriticalSection(&toolkit.rectLock);
}

struct ShrinkCase {
    const char* name;
    int width, height;
    int starts;
    bool deleteMarkerBetweenStarts;
    int shrinks; // how often every skin file ends up shrunk
    bool markerAfterwards;
};

std::ostream& operator<<(std::ostream& out, const ShrinkCase& c) {
    return out << c.name;
}

// Two starts still mean one shrink unless the marker is deleted between them; then the second
// start halves the already halved files. The width alone decides whether files shrink, so 480 x
// 480 is left alone.
const ShrinkCase shrinkCases[] = {
    {"FirstStartOnQvgaShrinksToHalf", 240, 320, 1, false, 1, true},
    {"SecondStartShrinksNothing", 240, 320, 2, false, 1, true},
    {"DeletingTheMarkerShrinksAgain", 240, 320, 2, true, 2, true},
    {"LandscapeSmallScreenShrinksToo", 320, 240, 1, false, 1, true},
    {"JustUnderTheSkinWidthShrinks", 479, 640, 1, false, 1, true},
    {"SkinWidthScreenLeavesFilesAndMarkerAlone", 480, 640, 1, false, 0, false},
    {"SquareVgaLeavesFilesAndMarkerAlone", 480, 480, 2, false, 0, false},
};

class OneTimeShrink : public testing::TestWithParam<ShrinkCase> {};

} // namespace

TEST_P(OneTimeShrink, ShrinksEverySkinFileOnlyBehindItsMarker) {
    const ShrinkCase& c = GetParam();
    TestDevice device(fixture::screen(c.width, c.height));
    fixture::installResources(device);
    for (int start = 0; start < c.starts; ++start) {
        if (start > 0) {
            endProgram();
        }
        if (start > 0 && c.deleteMarkerBetweenStarts) {
            DeleteFileW(fixture::markerPath);
        }
        setUpResources(u"Haltora");
    }
    // The width chooses between full size and shrinking, but the smaller side sets the factor: 320
    // x 240 gives 240 / 480 = 0.5, and 479 x 640 gives 479 / 480.
    double factor = c.width >= 480 ? 1.0 : std::min(c.width, c.height) / 480.0;
    EXPECT_DOUBLE_EQ(toolkit.scaleFactor, factor);
    EXPECT_EQ(toolkit.portrait, c.width < c.height);
    for (int i = 0; i < skinFileCount; ++i) {
        std::u16string path = fixture::resourceFolder + std::u16string(skinFiles[i].fileName);
        EXPECT_EQ(fixture::pngSize(device, path),
                  shrunk(fixture::skinFileSize(i), factor, c.shrinks))
            << wince::toUtf8(path);
        EXPECT_FALSE(device.fileExists(path + u".new"));
    }
    EXPECT_EQ(device.fileExists(fixture::markerPath), c.markerAfterwards);
    if (c.markerAfterwards) {
        // The length 35 leaves out the literal's terminating zero, which must not be in the file.
        EXPECT_EQ(device.readFile(fixture::markerPath), std::string(markerText, 35));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OneTimeShrink, testing::ValuesIn(shrinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneTimeShrink, KeepsTheColoursOfTheSkin) {
    TestDevice device(fixture::screen(240, 320));
    fixture::installResources(device);
    setUpResources(u"Haltora");
    auto image = fixture::decodeFile(device, *toolkit.sliderKnobPath);
    ASSERT_EQ(image.width, 110u);
    // The width of 110 is half of 220, the size given to the last skin file, whose height goes
    // from 64 to 32. The samples lie in row 16 at columns 27 and 82, well away from the border at
    // column 55, where the resampling filter may mix red and blue.
    size_t middleRow = size_t(image.height / 2) * image.width;
    EXPECT_PRED2(fixture::nearColour, image.pixels[middleRow + image.width / 4], 0xFFFF0000u);
    EXPECT_PRED2(fixture::nearColour, image.pixels[middleRow + image.width * 3 / 4], 0xFF0000FFu);
}

TEST(ResourceDirectory, MissingEverywhereEndsTheProgramWithItsMessage) {
    TestDevice device(fixture::screen(480, 640));
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. What
    // the child changes in memory never reaches this process, so the message box is checked
    // through the device's event record.
    EXPECT_EXIT(setUpResources(u"Haltora"), testing::ExitedWithCode(0), "");
    auto boxes = device.events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text("caption"), "Resource not available!");
    EXPECT_EQ(boxes[0].text("text"),
              "Could not find resources for your application...\r\nCheck this "
              "directory:\r\n\\Program Files\\Haltora\\resources\\VGA\\");
    EXPECT_EQ(boxes[0].number("type"), MB_ICONERROR);
}

struct DirectoryCase {
    const char* name;
    std::optional<StoredValue> stored;
    std::u16string resourceDirectory;
    std::u16string installDirectory;
    // std::nullopt means that the registry is not checked afterwards, not that the value should be
    // missing.
    std::optional<std::u16string> storedAfterwards; // with its terminator
};

std::ostream& operator<<(std::ostream& out, const DirectoryCase& c) {
    return out << c.name;
}

const std::u16string packageFolder = fixture::resourceFolder;
// Both strings must stay above directoryCases, whose rows copy them while the file's globals are
// initialised in order.
const std::u16string storageCard = u"\\Storage Card\\Program Files\\Haltora\\resources\\VGA\\";

// A value of another type, too long or with an odd byte count must end like a missing one: the
// folder beside the program is used and written back as REG_SZ. The 260-unit value leaves no room
// for a terminator in the path buffer. The std::string made from the odd-count literal ends at its
// first zero, so one byte is stored. The install directory is what precedes resources\VGA\, or the
// whole directory if it does not end that way.
const DirectoryCase directoryCases[] = {
    {"DerivedBesideTheProgramAndStored", std::nullopt, packageFolder, u"\\Program Files\\Haltora\\",
     packageFolder + u'\0'},
    {"StoredValueWinsEvenWhereNothingIs", StoredValue{REG_SZ, wideBytes(storageCard + u'\0')},
     storageCard, u"\\Storage Card\\Program Files\\Haltora\\", storageCard + u'\0'},
    {"ValueStoredWithoutTerminatorIsRead", StoredValue{REG_SZ, wideBytes(storageCard)}, storageCard,
     u"\\Storage Card\\Program Files\\Haltora\\", std::nullopt},
    {"DirectoryWithoutResourcesIsItsOwnInstallDirectory",
     StoredValue{REG_SZ, wideBytes(u"\\Skins\\Dark\\")}, u"\\Skins\\Dark\\", u"\\Skins\\Dark\\",
     std::nullopt},
    {"ValueOfAnotherTypeIsNotRead", StoredValue{REG_BINARY, wideBytes(storageCard)}, packageFolder,
     u"\\Program Files\\Haltora\\", packageFolder + u'\0'},
    {"ValueLongerThanThePathBufferIsNotRead",
     StoredValue{REG_SZ, wideBytes(std::u16string(300, u'x'))}, packageFolder,
     u"\\Program Files\\Haltora\\", packageFolder + u'\0'},
    {"ValueFillingThePathBufferWithoutTerminatorIsNotRead",
     StoredValue{REG_SZ, wideBytes(std::u16string(260, u'x'))}, packageFolder,
     u"\\Program Files\\Haltora\\", packageFolder + u'\0'},
    {"ValueWithAnOddByteCountIsNotRead", StoredValue{REG_SZ, "\\\0S\0k\0"}, packageFolder,
     u"\\Program Files\\Haltora\\", packageFolder + u'\0'},
};

class ResourceDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ResourceDirectory, ComesFromTheRegistryOrBesideTheProgram) {
    const DirectoryCase& c = GetParam();
    TestDevice device(fixture::screen(480, 640));
    fixture::installResources(device);
    if (c.stored) {
        fixture::storeSetting(u"SourcesDirectory", c.stored->type, c.stored->bytes);
    }
    setUpResources(u"Haltora");
    EXPECT_EQ(toolkit.applicationDirectory, c.installDirectory);
    EXPECT_EQ(*toolkit.titleBarPath, c.resourceDirectory + u"bg_common_titlebar.png");
    EXPECT_EQ(*toolkit.sliderKnobPath, c.resourceDirectory + u"sliderBtn.png");
    if (c.storedAfterwards) {
        auto stored = storedValue(u"SourcesDirectory");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, DWORD(REG_SZ));
        EXPECT_EQ(stored->bytes, wideBytes(*c.storedAfterwards));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceDirectory, testing::ValuesIn(directoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinPaths, AreTheDirectoryFollowedByTheFileName) {
    // The directory has no closing backslash here, and the file name follows directly after VGA:
    // buildSkinPaths adds no separator, so a caller has to pass one.
    buildSkinPaths(u"\\Program Files\\Haltora\\resources\\VGA");
    EXPECT_EQ(*toolkit.titleBarPath,
              u"\\Program Files\\Haltora\\resources\\VGAbg_common_titlebar.png");
    for (const SkinFile& file : skinFiles) {
        ASSERT_NE(toolkit.*file.path, nullptr) << wince::toUtf8(file.fileName);
    }
    EXPECT_EQ(*toolkit.dotLinePath,
              u"\\Program Files\\Haltora\\resources\\VGAbg_common_dotline.png");
}

namespace {

struct FontCase {
    const char* name;
    std::optional<StoredValue> mark;
    bool copied;
};

std::ostream& operator<<(std::ostream& out, const FontCase& c) {
    return out << c.name;
}

// In the last row the first four bytes equal the mark that prevents copying, but the value is
// eight bytes long; a comparison that ignored the length would skip the copy.
const FontCase fontCases[] = {
    {"CopiedOnTheFirstStart", std::nullopt, true},
    {"NotCopiedWhileTheMarkHolds", StoredValue{REG_DWORD, fixture::dwordBytes(0x66666666)}, false},
    {"CopiedAgainForAnotherMark", StoredValue{REG_DWORD, fixture::dwordBytes(0x3FF66666)}, true},
    {"CopiedAgainForAMarkOfMoreThanFourBytes",
     StoredValue{REG_BINARY, fixture::dwordBytes(0x66666666) + fixture::dwordBytes(0x3FF66666)},
     true},
};

class FontCopy : public testing::TestWithParam<FontCase> {};

} // namespace

TEST_P(FontCopy, HappensUnlessTheMarkSaysTheFontsAreThere) {
    const FontCase& c = GetParam();
    TestDevice device(fixture::screen(480, 640));
    fixture::installResources(device);
    if (c.mark) {
        fixture::storeSetting(u"velmoraVersion", c.mark->type, c.mark->bytes);
    }
    setUpResources(u"Haltora");
    // installResources puts no fonts in \Windows, so a font found there was copied by this start.
    // Where the mark holds, the fonts stay absent: the mark decides, not the presence of the
    // files.
    EXPECT_EQ(device.fileExists(u"\\Windows\\HelveticaNeue LT 35 Thin.ttf"), c.copied);
    EXPECT_EQ(device.fileExists(u"\\Windows\\HelveticaNeueOTS.TTF"), c.copied);
    if (c.copied) {
        EXPECT_EQ(device.readFile(u"\\Windows\\HelveticaNeueOTS.TTF"), "regular");
    }
    auto mark = storedValue(u"velmoraVersion");
    ASSERT_TRUE(mark);
    // After a copy the mark is rewritten as a REG_DWORD, even over a REG_BINARY value; without a
    // copy its bytes and type stay as stored.
    EXPECT_EQ(mark->bytes, c.copied ? fixture::dwordBytes(0x66666666) : c.mark->bytes);
    EXPECT_EQ(mark->type, c.copied ? DWORD(REG_DWORD) : c.mark->type);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontCopy, testing::ValuesIn(fontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontCopy, NeverOverwritesAFontAlreadyThere) {
    TestDevice device(fixture::screen(480, 640));
    fixture::installResources(device);
    // No mark is stored, so copying does run: the font already present is kept while the absent
    // one is still copied.
    device.writeFile(u"\\Windows\\HelveticaNeueOTS.TTF", "the device's own");
    setUpResources(u"Haltora");
    EXPECT_EQ(device.readFile(u"\\Windows\\HelveticaNeueOTS.TTF"), "the device's own");
    EXPECT_EQ(device.readFile(u"\\Windows\\HelveticaNeue LT 35 Thin.ttf"), "thin");
}
