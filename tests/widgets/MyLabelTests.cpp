// MyLabel: text rendered into a surface of its own and painted through its mask; hiding and
// showing repaint its area; a new text is measured and told to the container.
#include "ProbeElement.h"
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace toolkit_test;

namespace {

// Pixels inside the label's area that are none of the track's colours: its text.
int textPixels(const wince::test::TestDevice& device, const RECT& area) {
    // Text is counted by exclusion: a pixel counts unless it has one of these four colours. The
    // filled-track colours are not in the set, so this suits a slider resting at its minimum.
    const std::set<uint16_t> track = {
        screenPixel(skinColours.emptyCap), screenPixel(skinColours.emptyMiddle),
        screenPixel(skinColours.emptyRightCap), screenPixel(skinColours.knob)};
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The comparison adds 1 for a pixel of another colour and 0 otherwise.
            count += track.count(device.pixel565(x, y)) == 0;
        }
    }
    return count;
}

} // namespace

// The counts are taken in separate steps with 10 ms between them, because a change of visibility
// has to be painted before the screen shows it.
TEST(Label, HidingAndShowingRepaintItsArea) {
    ToolkitRun program;
    TestPage page;
    RECT area = {};
    // The starting values fail the checks below, so a step that did not run cannot pass for a
    // hidden or a shown label.
    int shown = 0, hidden = -1, shownAgain = 0;
    size_t queuedBySameState = 0;
    program.script()
        .wait(10)
        .call([&] {
            MyLabel* label = page.labels[0];
            // textRect serves as a size here and screenRect gives the corner. The area is taken
            // once, while the label shows, so all three counts cover the same pixels.
            area = {label->screenRect.left, label->screenRect.top,
                    label->screenRect.left + label->textRect.right,
                    label->screenRect.top + label->textRect.bottom};
            shown = textPixels(program.device, area);
            label->setVisible(false);
        })
        .wait(10)
        .call([&] {
            hidden = textPixels(program.device, area);
            // The label is already hidden, so hiding it again must queue no repaint. The
            // difference is taken before setVisible(true), whose own repaint would otherwise be
            // counted.
            size_t before = toolkit.lpDDraw->dirtyRects.size();
            page.labels[0]->setVisible(false);
            queuedBySameState = toolkit.lpDDraw->dirtyRects.size() - before;
            page.labels[0]->setVisible(true);
        })
        .wait(10)
        .call([&] { shownAgain = textPixels(program.device, area); });
    program.run([&] { buildTestPage(page); });
    // Makes sure there was text to hide; otherwise a count of 0 while hidden would prove nothing.
    EXPECT_GT(shown, 20);
    EXPECT_EQ(hidden, 0) << "the track under the text was repainted";
    EXPECT_EQ(shownAgain, shown);
    EXPECT_EQ(queuedBySameState, 0u);
}

TEST(Label, AShortTextGetsAtLeastASixteenPixelSurface) {
    ToolkitRun program;
    program.construct();
    MyLabel label(1, 0, 0, u"i", 0, 0, true, RGB(24, 24, 24));
    EXPECT_GE(label.textSurface->width, 16);
    EXPECT_GE(label.textSurface->height, 16);
    // The width comes from the text and not from the surface, which is padded to 16 pixels and may
    // be wider.
    EXPECT_EQ(label.width(), label.textRect.right);
    EXPECT_LT(label.width(), 16) << "the label is as wide as its text plus 5";
    // RGB() leaves the top byte zero, so no colour made with it can equal this value of all ones.
    EXPECT_EQ(label.previousColor, ~COLORREF(0)) << "so that the first paint renders";
}

TEST(Label, ANewTextIsToldToTheContainerBeforeTheLabelGrows) {
    ToolkitRun program;
    program.construct();
    Section section(480, u"Labels");
    auto* label = new MyLabel(1, 0, 0, u"one line", 0, 0, true, RGB(24, 24, 24));
    section.add(label, 0, -1, 0);
    // Both old values have to be read before setText, which changes the label and the page
    // together.
    int pageBottom = section.bounds.bottom;
    int oldHeight = label->height();
    label->setText(u"a much longer text that will not fit on one line of a screen that is only "
                   u"four hundred and eighty pixels wide, so it wraps",
                   false);
    int newHeight = label->textRect.bottom;
    ASSERT_GT(newHeight, oldHeight);
    EXPECT_EQ(label->height(), newHeight);
    // The order matters because the growth is new height minus current height. Were the label
    // resized first, both would be equal and the page would not grow. With heights of 20 and 60,
    // for example, the page's bottom has to move by 40.
    EXPECT_EQ(section.bounds.bottom, pageBottom + newHeight - oldHeight)
        << "the page grew by the difference to the label's old height";
    EXPECT_LE(label->textRect.right, 480 + 5);
}

// Set as a caption, a label keeps inside its area and centred there, whatever text it is given
// later: a short one, one for two lines, and one word too long for any line.
TEST(Label, ACaptionKeepsInsideItsAreaForEveryText) {
    ToolkitRun program;
    program.construct();
    MyLabel label(1, 0, 0, u"Slide", 0, 0, true, RGB(24, 24, 24));
    const RECT area = {100, 10, 300, 60};
    // Called once, before the loop: the label has to keep the area and apply it again in every
    // setText.
    label.fitInto(area, 12);
    for (const char16_t* text : {u"Slide", u"Slide all the way to the right to turn the device off",
                                 u"Einschaltbestätigungsschiebereglerbeschriftungstext"}) {
        SCOPED_TRACE(std::u16string(text).size());
        label.setText(text, false);
        // The offsets count from the area's corner, and textRect gives the size of the text.
        RECT box = {area.left + label.textOffsetX, area.top + label.textOffsetY,
                    area.left + label.textOffsetX + label.textRect.right,
                    area.top + label.textOffsetY + label.textRect.bottom};
        EXPECT_EQ(label.bounds.left, area.left);
        EXPECT_GE(box.left, area.left);
        EXPECT_LE(box.right, area.right);
        EXPECT_GE(box.top, area.top);
        EXPECT_LE(box.bottom, area.bottom);
        // Left plus right is twice the centre, which avoids halving. A text 51 wide in this area
        // of 200 starts at 174 and ends at 225: 399 against 400, so an odd width needs the
        // tolerance of 1.
        EXPECT_LE(std::abs((box.left + box.right) - (area.left + area.right)), 1) << "centred";
    }
}
