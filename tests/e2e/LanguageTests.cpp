// A language file put into the install folder's resources\lang changes the four captions on the
// screen, whichever of its encodings it is saved in.
#include "LanguageFile.h"
#include "PageChecks.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const PageLayout vga = PageLayout::forScreen(480, 640);

// Turn off "I", restart empty, sleep twelve omegas (wider than any English caption), "OK".
const std::u16string captions = u"1 Test\r\nI\r\n\r\nΩΩΩΩΩΩΩΩΩΩΩΩ\r\nOK\r\n";

// What the page shows of its four texts on a VGA device with the given language files.
struct ShownCaptions {
    Image shot;
    Ink turnOff, restart, sleep, cancel;
    std::string registry; // the program's key
};

ShownCaptions showCaptions(const std::vector<std::pair<std::string, std::string>>& files) {
    SimulatedDevice device;
    for (const auto& [name, bytes] : files) {
        wmsim::test::writeFile(device.installFolder() / "resources" / "lang" / name, bytes);
    }
    PowerRun run = device.power(Script().screenshot(device.screenshotFile("page")));
    EXPECT_EQ(run.status, 124) << run.errors;
    Image shot = device.screenshot("page");
    return {shot,
            captionInk(shot, vga, 0, 0),
            captionInk(shot, vga, 1, 0),
            captionInk(shot, vga, 2, 0),
            buttonCaptionInk(shot, vga.button),
            device.registry({"query", "HKLM\\SOFTWARE\\Velmora_Haltora"})};
}

TEST(LanguageFile, Utf16FileChangesTheFourCaptions) {
    ShownCaptions english = showCaptions({});
    ShownCaptions test =
        showCaptions({{"Test.txt", encoded(captions, Encoding::utf16LittleEndian)}});

    EXPECT_GT(english.turnOff.box.width(), 100);
    EXPECT_GT(test.turnOff.count, 0);
    EXPECT_LT(test.turnOff.box.width(), 12) << "a lone I";
    EXPECT_GT(english.restart.count, 0);
    EXPECT_EQ(test.restart.count, 0) << "an empty caption";
    EXPECT_GT(test.sleep.box.width(), english.sleep.box.width() + 20) << "twelve omegas";
    EXPECT_GT(test.cancel.count, 0);
    EXPECT_LT(test.cancel.box.width(), english.cancel.box.width() - 20) << "OK";
    EXPECT_EQ(english.registry.find("langFile"), std::string::npos) << english.registry;
    EXPECT_NE(test.registry.find("langFile    REG_SZ    Test.txt\n"), std::string::npos)
        << test.registry;
}

// The same text gives the same pixels in both byte orders of UTF-16 and in UTF-8.
TEST(LanguageFile, EveryEncodingShowsTheSameCaptions) {
    std::vector<Image> shots;
    for (Encoding encoding :
         {Encoding::utf16LittleEndian, Encoding::utf16BigEndian, Encoding::utf8}) {
        shots.push_back(showCaptions({{"Test.txt", encoded(captions, encoding)}}).shot);
    }
    std::vector<Rect> texts{vga.button};
    for (const SliderLayout& slider : vga.sliders) {
        texts.push_back(slider.captionBand);
    }
    for (size_t i = 1; i < shots.size(); ++i) {
        int differing = 0;
        for (const Rect& area : texts) {
            for (int y = area.top; y < area.bottom; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    differing += shots[i].at({x, y}) != shots[0].at({x, y});
                }
            }
        }
        EXPECT_EQ(differing, 0) << "encoding " << i << " against UTF-16 little-endian";
    }
}

} // namespace
} // namespace e2e
