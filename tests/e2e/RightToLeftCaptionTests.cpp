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

// Where a slider's caption may lie, one line or two: the track's free part right of the knob,
// clear of the track's rim.
Rect captionArea(int slider) {
    constexpr int rim = 6;
    const SliderLayout& layout = vga.sliders[slider];
    return {layout.captionBand.left, layout.track.top + rim, layout.captionBand.right,
            layout.track.bottom - rim};
}

// The boxes of the shapes of caption ink in an area, touching sides or corners, from the left.
std::vector<Rect> inkShapes(const Image& shot, Rect area) {
    std::vector<bool> seen(size_t(area.width()) * area.height());
    auto isInk = [&](int x, int y) {
        return x >= area.left && y >= area.top && x < area.right && y < area.bottom &&
               isCaptionInk(shot.at({x, y}));
    };
    auto mark = [&](int x, int y) {
        auto index = size_t(y - area.top) * area.width() + size_t(x - area.left);
        bool fresh = !seen[index];
        seen[index] = true;
        return fresh;
    };
    std::vector<Rect> shapes;
    for (int x = area.left; x < area.right; ++x) {
        for (int y = area.top; y < area.bottom; ++y) {
            if (!isInk(x, y) || !mark(x, y)) {
                continue;
            }
            Rect box{x, y, x + 1, y + 1};
            std::vector<Point> stack{{x, y}};
            while (!stack.empty()) {
                Point at = stack.back();
                stack.pop_back();
                box = {std::min(box.left, at.x), std::min(box.top, at.y),
                       std::max(box.right, at.x + 1), std::max(box.bottom, at.y + 1)};
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (isInk(at.x + dx, at.y + dy) && mark(at.x + dx, at.y + dy)) {
                            stack.push_back({at.x + dx, at.y + dy});
                        }
                    }
                }
            }
            shapes.push_back(box);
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
    EXPECT_EQ(inkShapes(shot, captionArea(0)).size(), 1u);
    EXPECT_EQ(inkShapes(shot, captionArea(1)).size(), 3u);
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

// The rows of a caption area that hold ink, in runs: one run a line.
std::vector<Rect> inkLines(const Image& shot, Rect area) {
    std::vector<Rect> lines;
    for (int y = area.top; y < area.bottom; ++y) {
        Ink row = findInk(shot, {area.left, y, area.right, y + 1}, isCaptionInk);
        if (row.count == 0) {
            continue;
        }
        if (lines.empty() || lines.back().bottom < y) {
            lines.push_back(row.box);
        }
        Rect& line = lines.back();
        line = {std::min(line.left, row.box.left), line.top, std::max(line.right, row.box.right),
                y + 1};
    }
    return lines;
}

// Two long words that share no line: the first on the first line, each line centred and read
// from the right, as it shows when its letters are forced left to right from its last one.
TEST(RightToLeftCaption, WrappedLinesAreCentredAndReadInTheirOrder) {
    const std::u16string first = u"פילוסופיתמתמטית", second = u"מתמטיקאיתפילוסופית";
    auto forced = [](std::u16string word) {
        return u"\u202D" + std::u16string(word.rbegin(), word.rend()) + u"\u202C";
    };
    Image shot = pageWith(encoded(u"1 Test\r\n" + first + u" " + second + u"\r\n" + forced(first) +
                                      u" " + forced(second) + u"\r\nשינה\r\nOK\r\n",
                                  Encoding::utf8));
    Rect area = captionArea(0);
    std::vector<Rect> lines = inkLines(shot, area);
    ASSERT_EQ(lines.size(), 2u);
    for (const Rect& line : lines) {
        EXPECT_NEAR(line.centre().x, area.centre().x, centringTolerance) << line;
    }
    int offset = captionArea(1).top - area.top;
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            differing += shot.at({x, y}) != shot.at({x, y + offset});
        }
    }
    EXPECT_EQ(differing, 0);
}

// Cut short, a right-to-left caption ends on the left: its three left-most shapes are the dots
// of the ellipsis, on one line and far lower than the letters.
TEST(RightToLeftCaption, ACutCaptionEndsWithItsEllipsisOnTheLeft) {
    std::u16string endless;
    for (int i = 0; i < 12; ++i) {
        endless += u"החלק";
    }
    Image shot =
        pageWith(encoded(u"1 Test\r\n" + endless + u"\r\nשינה\r\nשינה\r\nOK\r\n", Encoding::utf8));
    std::vector<Rect> shapes = inkShapes(shot, captionArea(0));
    ASSERT_GT(shapes.size(), 4u);
    int letterHeight = 0;
    for (const Rect& shape : shapes) {
        letterHeight = std::max(letterHeight, shape.height());
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(shapes[i].height() * 3, letterHeight) << "shape " << i << ": " << shapes[i];
        EXPECT_NEAR(shapes[i].bottom, shapes[0].bottom, 1) << "shape " << i;
    }
    EXPECT_GT(shapes[3].height() * 3, letterHeight) << "then the letters: " << shapes[3];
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
