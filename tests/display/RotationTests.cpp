// A turn of the screen reloads every surface: full-width widgets follow the new width, a centred
// item is centred again and sliders grow or narrow by the difference of the sides.
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "platform/base/PngCodec.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace toolkit_test;

namespace {

// The edges and widths that a turn must change, taken once before, once during and once after it.
struct Layout {
    LONG sectionRight, panelRight, sliderWidth, itemLeft;
};

// Reads through the page's widget pointers, so it may be called only once buildTestPage has filled
// the page; the tests do so from script steps while the program runs.
Layout layoutOf(const TestPage& page) {
    return {page.section->bounds.right, page.panel->bounds.right, page.sliders[0]->width(),
            page.item->bounds.left};
}

// The pixel of a saved screenshot as 0xRRGGBB.
uint32_t screenshotPixel(const wince::png::DecodedImage& image, int x, int y) {
    // The mask drops the top byte, leaving only the colour.
    return image.pixels[size_t(y) * image.width + x] & 0xFFFFFF;
}

// A screenshot holds colours that went through the 16-bit screen and lost their low bits.
// Narrowing both sides the same way lets them be compared with the skin's full colours.
uint16_t narrowed(uint32_t rgb) {
    return screenPixel(rgb);
}

} // namespace

TEST(Rotation, ReloadsTheSurfacesAndLaysThePageOutForTheNewSides) {
    ToolkitRun program;
    TestPage page;
    Layout portrait{}, landscape{}, portraitAgain{};
    auto screenshot = std::filesystem::path(program.device.root()).parent_path() / "turned.png";
    // The steps are only queued here and run inside program.run, so the captured variables are
    // filled by the time the checks read them.
    program.script()
        .call([&] { portrait = layoutOf(page); })
        .rotate()
        .wait(50)
        .call([&] { landscape = layoutOf(page); })
        .screenshot(screenshot.string())
        .rotate()
        .wait(50)
        .call([&] { portraitAgain = layoutOf(page); });
    program.run([&] {
        buildTestPage(page);
        page.item->centered = true;
    });

    EXPECT_EQ(portrait.sectionRight, 480);
    EXPECT_EQ(portrait.sliderWidth, 400);
    EXPECT_EQ(landscape.sectionRight, 640);
    EXPECT_EQ(landscape.panelRight, 640);
    // The sides differ by 640 - 480 = 160, which is added on the first turn and taken off again on
    // the second: 560 - 160 = 400.
    EXPECT_EQ(landscape.sliderWidth, 400 + 160) << "it still ends left of the right edge";
    EXPECT_EQ(landscape.itemLeft, (640 - skinGeometry.itemFrameWidth) / 2);
    EXPECT_EQ(portraitAgain.sectionRight, 480);
    EXPECT_EQ(portraitAgain.sliderWidth, 400) << "it reached past the right edge";
    EXPECT_EQ(portraitAgain.itemLeft, (480 - skinGeometry.itemFrameWidth) / 2);

    std::ifstream file(screenshot, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), {});
    wince::png::DecodedImage image;
    // A screenshot that was not written or has other sides must stop the test here, because the
    // probes below index the pixels without a check of their own.
    ASSERT_TRUE(wince::png::decodePng(png.data(), png.size(), image, nullptr));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* what;
    };
    // Each point tells the new layout from the old one: 630 lies beyond the former width of 480,
    // 595 is the upright cap's 435 plus 160, and 320 is the middle of 640.
    const Probe probes[] = {
        {630, 10, skinColours.titleBar, "title bar across the new width"},
        {300, 120, skinColours.emptyMiddle, "the slider's middle"},
        {595, 120, skinColours.emptyRightCap, "the slider's right cap, moved out"},
        {320, 240, skinColours.itemFrames[0], "the item, centred again"},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(narrowed(screenshotPixel(image, p.x, p.y)), narrowed(p.colour)) << p.what;
    }
}

TEST(Rotation, APageThatNoLongerFitsShowsItsScrollBarAtOnce) {
    ToolkitRun program;
    TestPage page;
    // Zero differs from the scroll bar's grey, so a landscape step that did not run fails the
    // test.
    uint32_t portraitEdge = 0, landscapeEdge = 0;
    const uint32_t scrollBarGrey = 0xA5A2A5; // 0xA514 in 5-6-5, widened
    program.script()
        .wait(10)
        .call([&] { portraitEdge = program.device.shownPixel(476, 100); })
        .rotate()
        .wait(50)
        .call([&] { landscapeEdge = program.device.shownPixel(636, 100); });
    // The room is the screen's height less 40 in both positions. Nothing touches the page after
    // the turn, so the bar has to appear on its own; both probes lie 4 pixels from the right edge.
    PageOptions fourRows;
    fourRows.sliderRows = 4; // 533 pixels of content: fits 600, not 440
    program.run([&] { buildTestPage(page, fourRows); });
    EXPECT_NE(portraitEdge, scrollBarGrey);
    EXPECT_EQ(landscapeEdge, scrollBarGrey);
}
