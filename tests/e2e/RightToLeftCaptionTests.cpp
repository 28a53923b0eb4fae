// Captions in right-to-left scripts on a VGA device: Arabic letters join into one shape, Hebrew
// reads from right to left, and the sample Arabic and Hebrew files show all four texts centred
// where the English ones are.
#include "LanguageFile.h"
#include "PageChecks.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace e2e {
namespace {

namespace fs = std::filesystem;

const PageLayout vga = PageLayout::forScreen(480, 640);
constexpr int enoughInk = 50;
constexpr int centringTolerance = 5; // as for the English captions: 5 pixels of padding

std::string sampleFile(const char* name) {
    std::ifstream in(fs::path(HALTORA_SOURCE_DIR) / "lang" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page on a new VGA device with one language file installed.
Image pageWith(const std::string& bytes) {
    SimulatedDevice device;
    wmsim::test::writeFile(device.installFolder() / "resources" / "lang" / "Test.txt", bytes);
    PowerRun run = device.power(Script().screenshot(device.screenshotFile("page")));
    EXPECT_EQ(run.status, 124) << run.errors;
    return device.screenshot("page");
}

// Shapes of caption ink in a slider's caption band, touching sides or corners.
int inkShapes(const Image& shot, int slider) {
    Rect band = vga.sliders[slider].captionBand;
    std::vector<bool> seen(size_t(band.width()) * band.height());
    auto isInk = [&](int x, int y) {
        return x >= band.left && y >= band.top && x < band.right && y < band.bottom &&
               isCaptionInk(shot.at({x, y}));
    };
    auto mark = [&](int x, int y) {
        auto index = size_t(y - band.top) * band.width() + size_t(x - band.left);
        bool fresh = !seen[index];
        seen[index] = true;
        return fresh;
    };
    int shapes = 0;
    for (int y = band.top; y < band.bottom; ++y) {
        for (int x = band.left; x < band.right; ++x) {
            if (!isInk(x, y) || !mark(x, y)) {
                continue;
            }
            ++shapes;
            std::vector<Point> stack{{x, y}};
            while (!stack.empty()) {
                Point at = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (isInk(at.x + dx, at.y + dy) && mark(at.x + dx, at.y + dy)) {
                            stack.push_back({at.x + dx, at.y + dy});
                        }
                    }
                }
            }
        }
    }
    return shapes;
}

int differingPixels(const Image& a, const Image& b, Rect area) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            differing += a.at({x, y}) != b.at({x, y});
        }
    }
    return differing;
}

// Seen, heh and meem join on both sides and have no dots: joined, the word is one shape; kept
// apart by zero-width non-joiners, its three letters are three.
TEST(RightToLeftCaption, AnArabicWordIsOneConnectedShape) {
    Image shot =
        pageWith(encoded(u"1 Test\r\nسهم\r\nس\u200Cه\u200Cم\r\nسهم\r\nOK\r\n", Encoding::utf8));
    EXPECT_EQ(inkShapes(shot, 0), 1);
    EXPECT_EQ(inkShapes(shot, 1), 3);
}

// Hebrew letters do not join: a word reads right to left when it shows as its letters forced
// left to right (LRO ... PDF) from the last to the first.
TEST(RightToLeftCaption, HebrewReadsFromRightToLeft) {
    Image word = pageWith(encoded(u"1 Test\r\nשלום\r\nשלום\r\nשלום\r\nOK\r\n", Encoding::utf8));
    Image reversed = pageWith(encoded(
        u"1 Test\r\n\u202Dםולש\u202C\r\n\u202Dשלום\u202C\r\nשלום\r\nOK\r\n", Encoding::utf8));
    Rect band = vga.sliders[0].captionBand;
    EXPECT_GE(captionInk(word, vga, 0, 0).count, enoughInk);
    EXPECT_EQ(differingPixels(word, reversed, band), 0);
    EXPECT_GT(differingPixels(word, reversed, vga.sliders[1].captionBand), enoughInk)
        << "forced into the order it is written, it shows otherwise";
}

struct SampleCase {
    const char* file;
};

class SampleLanguage : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleLanguage, ShowsItsFourTextsCentredInTheirPlaces) {
    Image shot = pageWith(sampleFile(GetParam().file));
    for (int slider = 0; slider < 3; ++slider) {
        Ink ink = captionInk(shot, vga, slider, 0);
        Rect band = vga.sliders[slider].captionBand;
        ASSERT_GE(ink.count, enoughInk) << "slider " << slider;
        EXPECT_NEAR(ink.box.centre().x, band.centre().x, centringTolerance) << "slider " << slider;
        EXPECT_GE(ink.box.top, band.top) << "slider " << slider;
        EXPECT_LE(ink.box.bottom, band.bottom) << "slider " << slider;
    }
    Ink cancel = buttonCaptionInk(shot, vga.button);
    ASSERT_GE(cancel.count, enoughInk);
    EXPECT_NEAR(cancel.box.centre().x, vga.button.centre().x, centringTolerance);
}

INSTANTIATE_TEST_SUITE_P(Lang, SampleLanguage,
                         ::testing::Values(SampleCase{"Arabiya.txt"}, SampleCase{"Ivrit.txt"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace e2e
