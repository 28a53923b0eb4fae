// The power screen on the five screen sizes: the title bar, three sliders with their captions
// and the centred "Cancel" button where the layout rules put them, drawn from the skin files
// on the device (shrunk on small screens), over the dimmed previous screen.
#include "PageChecks.h"
#include "PageLayout.h"
#include "SimulatedDevice.h"
#include "SkinChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace e2e {
namespace {

struct ScreenSize {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

void PrintTo(const ScreenSize& size, std::ostream* out) {
    *out << size.name();
}

constexpr int sampleStep = 3;
constexpr int centringTolerance = 5; // the caption's measured width has 5 pixels of padding
constexpr int enoughInk = 20;

bool isTitleInk(Rgb colour) {
    return std::max({colour.red, colour.green, colour.blue}) < 96;
}

// The page as it first comes up on a new device of the size.
class Layout : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        PowerRun run = device.power(Script().screenshot(device.screenshotFile("page")));
        ASSERT_EQ(run.status, 124) << run.errors;
        ASSERT_TRUE(run.eventsNamed("messagebox").empty());
        shot = device.screenshot("page");
        home = Image::load(device.root() / "home.png");
        ASSERT_EQ(shot.width(), GetParam().width);
        ASSERT_EQ(shot.height(), GetParam().height);
    }

    // A skin file as the program found it on the device, with the frame size the layout expects.
    Image skin(const std::string& file, const SkinStrip& strip) {
        Image image = Image::load(device.resourceFolder() / file);
        EXPECT_EQ(image.width() / strip.frames, page.frameWidth(strip)) << file;
        EXPECT_EQ(image.height(), page.frameHeight(strip)) << file;
        return image;
    }

    void expectCentred(const Ink& ink, Rect area, const char* what) {
        ASSERT_GE(ink.count, enoughInk) << what;
        EXPECT_NEAR(ink.box.centre().x, area.centre().x, centringTolerance) << what;
        EXPECT_GE(ink.box.top, area.top) << what;
        EXPECT_LE(ink.box.bottom, area.bottom) << what;
    }

    SimulatedDevice device{DeviceOptions{GetParam().name()}};
    PageLayout page = PageLayout::forScreen(GetParam().width, GetParam().height);
    Image shot, home;
};

TEST_P(Layout, TitleBarSpansTheScreenWithTheTitleCentred) {
    Image bar = skin("bg_common_titlebar.png", titleBarStrip);
    int width = page.screenWidth;
    Rect title{width / 4, 0, width - width / 4, page.titleBar.bottom};
    SkinPlacement placement{
        &bar,
        page.titleBar,
        [&](Point point) {
            return Point{(2 * point.x + 1) * bar.width() / (2 * width), point.y};
        },
        {title}};
    EXPECT_TRUE(showsSkin(shot, home, placement, sampleStep));
    expectCentred(findInk(shot, page.titleBar, isTitleInk), page.titleBar, "title");
}

// The track's caps are drawn as they are and its middle column is stretched between them.
std::function<Point(Point)> trackAt(Rect track, int frameWidth) {
    constexpr int rightCap = 10;
    return [=](Point point) {
        int x = point.x - track.left;
        int leftCap = std::min(track.width(), frameWidth) - rightCap;
        if (x >= track.width() - rightCap) {
            x = frameWidth - rightCap + x - (track.width() - rightCap);
        } else if (x >= leftCap) {
            x = frameWidth - rightCap;
        }
        return Point{x, point.y - track.top};
    };
}

TEST_P(Layout, ThreeSlidersShowTrackKnobAndCaption) {
    Image track = skin("btn_common_slider.png", sliderTrackStrip);
    Image knob = skin("sliderBtn.png", sliderKnobStrip);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("slider " + std::to_string(i));
        const SliderLayout& slider = page.sliders[i];
        SkinPlacement trackPlacement{&track,
                                     slider.track,
                                     trackAt(slider.track, page.frameWidth(sliderTrackStrip)),
                                     {slider.knob, slider.captionBand}};
        EXPECT_TRUE(showsSkin(shot, home, trackPlacement, sampleStep));
        SkinPlacement knobPlacement{
            &knob, slider.knob, frameAt(slider.knob, 0, slider.knob.width()), {}, false};
        EXPECT_TRUE(showsSkin(shot, home, knobPlacement, 1));
        expectCentred(captionInk(shot, page, i, 0), slider.captionBand, "caption");
    }
}

TEST_P(Layout, CancelButtonIsCentredBelowTheSliders) {
    Image button = skin("btn_common_msgbox_large.png", largeButtonStrip);
    Rect face = page.button;
    Rect caption = buttonCaptionArea(face);
    SkinPlacement placement{&button, face, frameAt(face, 0, face.width()), {caption}};
    // Nothing of the page is cut off: the button lies wholly on the screen.
    EXPECT_GE(face.left, 0);
    EXPECT_LE(face.right, page.screenWidth);
    EXPECT_LE(face.bottom, page.screenHeight);
    EXPECT_FALSE(page.scrolls);
    EXPECT_TRUE(showsSkin(shot, home, placement, 1));
    expectCentred(buttonCaptionInk(shot, face), face, "button caption");
}

TEST_P(Layout, ScrollBarShowsOnlyWhenThePageIsTallerThanTheScreen) {
    for (Point point : samplePoints(shot, page.scrollBar, 1)) {
        EXPECT_TRUE(showsColour(shot, point, shownRgb565(scrollBarColour), 0));
    }
    EXPECT_TRUE(showsDimmedBackground(shot, home, page.scrollBarLane, {page.scrollBar}, 1));
}

TEST_P(Layout, EverythingElseShowsTheDimmedPreviousScreen) {
    std::vector<Rect> elements{page.button, page.scrollBar};
    for (const SliderLayout& slider : page.sliders) {
        elements.push_back(slider.track);
    }
    Rect content{0, page.titleBar.bottom, page.screenWidth, page.screenHeight};
    EXPECT_TRUE(showsDimmedBackground(shot, home, content, elements, sampleStep));
}

TEST_P(Layout, TheLowestKnobSlidesToTheEnd) {
    Point knob = page.knobCentre(2, 0);
    PowerRun run =
        device.power(Script().drag(knob, {page.sliders[2].track.right + 5, knob.y}, 500));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.powerRequests(), std::vector<std::string>{"power 0x00100000 0x1000"});
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{320, 240},
                                           ScreenSize{480, 480}, ScreenSize{480, 640},
                                           ScreenSize{480, 800}),
                         [](const auto& info) { return info.param.name(); });

// On screens this short the rows leave the button partly below the screen's edge; pushing the
// page up brings all of it into view, and it can be tapped there.
using TallPage = Layout;

TEST_P(TallPage, ScrollsTheWholeButtonIntoView) {
    ASSERT_TRUE(page.scrolls);
    int x = page.sliders[0].track.left / 2;
    Rect scrolled = page.button;
    scrolled.top -= page.scrollRange;
    scrolled.bottom -= page.scrollRange;
    PowerRun run =
        device.power(Script()
                         .drag({x, page.screenHeight - 10}, {x, page.titleBar.bottom + 10}, 300)
                         .wait(500)
                         .screenshot(device.screenshotFile("scrolled"))
                         .tap(scrolled.centre()));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.powerRequests(), std::vector<std::string>{});

    Image scrolledShot = device.screenshot("scrolled");
    Image button = skin("btn_common_msgbox_large.png", largeButtonStrip);
    Rect caption = buttonCaptionArea(scrolled);
    ASSERT_LE(scrolled.bottom, page.screenHeight);
    SkinPlacement placement{&button, scrolled, frameAt(scrolled, 0, scrolled.width()), {caption}};
    EXPECT_TRUE(showsSkin(scrolledShot, home, placement, 1));
}

INSTANTIATE_TEST_SUITE_P(Screens, TallPage,
                         ::testing::Values(ScreenSize{480, 400}, ScreenSize{480, 360}),
                         [](const auto& info) { return info.param.name(); });

} // namespace
} // namespace e2e
