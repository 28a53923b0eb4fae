// The page as desktop Windows draws it under Wine (scripts/windows.sh names the screenshot in
// HALTORA_WINDOWS_SCREENSHOT), against the simulator's screenshot of the same page, on the parts
// that no difference between the device and the desktop touches: the knobs, the tracks and the
// "Cancel" button, without their captions and without their rims, which blend with a background
// that differs (the desktop's snapshot of the screen is black).
#include "PageChecks.h"
#include "PageLayout.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

// Both screens are 5-6-5; the two blenders may round a blended pixel differently by one step of
// a 5-bit channel.
constexpr int channelTolerance = 8;
// The rims of the track and the button are anti-aliased over the background, and so are their
// rounded corners, further in.
constexpr int rimWidth = 3;
constexpr int cornerSize = 10;

Rect inset(Rect rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

bool inside(Point point, Rect rect) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

struct Region {
    std::string name;
    Rect outline;
    Rect text; // left out: the caption, in the fonts each platform has

    bool compares(Point point) const {
        Rect inner = inset(outline, rimWidth);
        bool nearSide =
            point.x < outline.left + cornerSize || point.x >= outline.right - cornerSize;
        bool nearEnd = point.y < outline.top + cornerSize || point.y >= outline.bottom - cornerSize;
        return inside(point, inner) && !(nearSide && nearEnd) && !inside(point, text);
    }
};

// Every pixel the region compares; fails with the worst pixel and how many are off.
::testing::AssertionResult matches(const Image& wine, const Image& simulator,
                                   const Region& region) {
    int compared = 0, off = 0, worst = 0;
    Point worstAt;
    for (int y = region.outline.top; y < region.outline.bottom; ++y) {
        for (int x = region.outline.left; x < region.outline.right; ++x) {
            Point point{x, y};
            if (!region.compares(point)) {
                continue;
            }
            Rgb a = wine.at(point), b = simulator.at(point);
            int difference = std::max(
                {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
            ++compared;
            off += difference > channelTolerance;
            if (difference > worst) {
                worst = difference;
                worstAt = point;
            }
        }
    }
    if (compared > 0 && off == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << region.name << ": " << off << " of " << compared << " pixels differ by more than "
           << channelTolerance << "; the most at (" << worstAt.x << ", " << worstAt.y << "): Wine "
           << wine.at(worstAt) << ", simulator " << simulator.at(worstAt);
}

} // namespace

class WindowsScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const char* file = std::getenv("HALTORA_WINDOWS_SCREENSHOT");
        if (file == nullptr) {
            GTEST_SKIP() << "scripts/windows.sh runs this with the screenshot Wine showed";
        }
        wine = Image::load(file);
    }

    Image wine;
};

TEST_F(WindowsScreenshot, KnobsTracksAndTheCancelButtonMatchTheSimulator) {
    PageLayout page = PageLayout::forScreen(wine.width(), wine.height());
    SimulatedDevice device({std::to_string(wine.width()) + "x" + std::to_string(wine.height())});
    PowerRun run = device.power(Script().screenshot(device.screenshotFile("page")));
    ASSERT_EQ(run.status, 124) << run.errors;
    Image simulator = device.screenshot("page");

    const char* names[] = {"turn off", "restart", "sleep"};
    std::vector<Region> regions;
    for (int i = 0; i < 3; ++i) {
        const SliderLayout& slider = page.sliders[i];
        regions.push_back({std::string("the ") + names[i] + " slider's knob and track",
                           slider.track, slider.captionBand});
    }
    regions.push_back({"the Cancel button", page.button, buttonCaptionArea(page.button)});
    for (const Region& region : regions) {
        EXPECT_TRUE(matches(wine, simulator, region));
    }
}

// Desktop Windows reads a colour's high byte: a caption colour of 0xFFAAAAAA handed to GDI as it
// is would come out black on the dark track.
TEST_F(WindowsScreenshot, CaptionsShowInTheirGrey) {
    constexpr int enoughInk = 20;
    PageLayout page = PageLayout::forScreen(wine.width(), wine.height());
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(captionInk(wine, page, i, 0).count, enoughInk) << "slider " << i;
    }
}

} // namespace e2e
