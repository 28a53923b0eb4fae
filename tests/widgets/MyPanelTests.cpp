// MyPanel: rows, shared rows painted at the row's corner, and growth passed on to the parent.
#include "ProbeElement.h"
#include "platform/device/TestDevice.h"
#include "shell/ToolkitState.h"
#include "widgets/MyPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace toolkit_test;

namespace {

class Panel : public testing::Test {
protected:
    Panel() {
        // The toolkit state is global, and a fixture is constructed anew for every test, so a test
        // that changes the scale does not affect the next one.
        toolkit.scaleFactor = 1.0;
        toolkit.clientRect = {0, 40, 480, 640};
    }

    // A child that takes `height` pixels below the row's top; the panel owns it.
    ProbeElement* child(int height, int id = 1) { return new ProbeElement(id, 0, 0, 50, height); }

    // The parent is set by hand, since no page adds the panel here; it is where the panel reports
    // its growth. It belongs to the fixture and so outlives the panel a test holds.
    std::unique_ptr<MyPanel> makePanel() {
        auto panel = std::make_unique<MyPanel>(0, u"rows");
        panel->parent = &parent;
        return panel;
    }

    wince::test::TestDevice device;
    // Starts with height 0, so its bottom reads directly as the sum of the growth passed on.
    ProbeElement parent{100, 0, 0, 480, 0};
};

int heightOf(const Element& e) {
    return e.bounds.bottom - e.bounds.top;
}

} // namespace

TEST_F(Panel, StartsBelowItsOriginWithNoRowsAndTheClientWidth) {
    auto panel = makePanel();
    EXPECT_EQ(panel->bounds.top, 50);
    EXPECT_EQ(heightOf(*panel), 0);
    EXPECT_EQ(panel->bounds.right, 480);
    EXPECT_EQ(panel->id, -1);
}

TEST_F(Panel, AnAppendedChildReservesTheMinimumRowHeightAndTheParentGrowsAsMuch) {
    auto panel = makePanel();
    // The row takes the larger of the child's height and the minimum: 90 for the child of 60, then
    // 120 for the child of 120, which makes 210. Index -1 appends as well.
    panel->add(child(60), 90, -1, 1);
    EXPECT_EQ(heightOf(*panel), 90);
    EXPECT_EQ(parent.bounds.bottom, 90);
    panel->add(child(120), 90, 7, 1); // an index past the children appends a row
    EXPECT_EQ(heightOf(*panel), 210);
    EXPECT_EQ(parent.bounds.bottom, 210);
    EXPECT_EQ(panel->children[0]->parent, panel.get());
}

TEST_F(Panel, AChildPutIntoARowGrowsItOnlyByWhatItAdds) {
    struct Case {
        int height;
        int growth;
    };
    for (const Case& c : {Case{40, 0}, Case{120, 30}}) {
        // The parent is shared by both rounds while the panel is new in each, so the growth of the
        // first round must be cleared.
        parent.bounds.bottom = 0;
        auto panel = makePanel();
        panel->add(child(60), 90, -1, 1);
        // Index 0 names the child whose row is joined. That row is 90 high: a member of 40 fits,
        // and one of 120 adds 120 - 90 = 30.
        panel->add(child(c.height), 0, 0, 1);
        EXPECT_EQ(heightOf(*panel), 90 + c.growth) << "member of height " << c.height;
        EXPECT_EQ(parent.bounds.bottom, 90 + c.growth);
    }
}

TEST_F(Panel, PaintsEveryMemberOfARowAtTheRowsCorner) {
    auto panel = makePanel();
    std::vector<ProbeElement*> kids = {child(100), child(40), child(50), child(70), child(10)};
    panel->add(kids[0], 0, -1, 1);
    panel->add(kids[1], 0, 0, 1); // shares row 1
    panel->add(kids[2], 0, -1, 1);
    // The index counts children, not rows: 2 is the third child, which opened the second row.
    panel->add(kids[3], 0, 2, 1); // shares row 2, the higher of the two
    panel->add(kids[4], 0, -1, 1);
    EXPECT_EQ(heightOf(*panel), 100 + 70 + 10);
    panel->paint(nullptr, 0, 40);
    // The first row starts at the painted y plus the panel's own top, 40 + 50 = 90. The next ones
    // follow at 90 + 100 = 190 and 190 + 70 = 260, each after the higher member of the row above.
    const int rowTops[] = {90, 90, 190, 190, 260};
    for (size_t i = 0; i < kids.size(); ++i) {
        ASSERT_EQ(kids[i]->paintedAt.size(), 1u) << i;
        EXPECT_EQ(kids[i]->paintedAt[0].y, rowTops[i]) << i;
        EXPECT_EQ(kids[i]->paintedAt[0].x, 0) << i;
    }
}

TEST_F(Panel, AResizedChildGrowsItsRowButNeverShrinksItAndTheParentIsNotTold) {
    auto panel = makePanel();
    ProbeElement* member = child(60);
    panel->add(member, 90, -1, 1);
    int parentBottom = parent.bounds.bottom;
    panel->childResized(member, 10, 50);
    EXPECT_EQ(heightOf(*panel), 90);
    panel->childResized(member, 10, 130);
    EXPECT_EQ(heightOf(*panel), 130);
    EXPECT_EQ(parent.bounds.bottom, parentBottom);
    // Never added to the panel, so its size must not count towards a row.
    ProbeElement stranger(9, 0, 0, 1, 1);
    panel->childResized(&stranger, 10, 500);
    EXPECT_EQ(heightOf(*panel), 130);
}

TEST_F(Panel, PaintsNothingOutsideTheContentArea) {
    auto panel = makePanel();
    ProbeElement* member = child(60);
    panel->add(member, 90, -1, 1);
    // The lower limit is exclusive: 590 + 50 = 640 is the client's bottom. The upper limit is 0
    // and not the client's top of 40: at -141 the row ends at -141 + 50 + 90 = -1 and is skipped,
    // at -140 it ends at 0 and is still painted.
    panel->paint(nullptr, 0, 640 - 50); // its top at the content's bottom
    panel->paint(nullptr, 0, -141);     // wholly above the screen
    EXPECT_TRUE(member->paintedAt.empty());
    panel->paint(nullptr, 0, -140);
    EXPECT_EQ(member->paintedAt.size(), 1u);
}

TEST_F(Panel, ScalesTheMinimumRowHeightAndItsOrigin) {
    // Must precede makePanel, as the origin is already scaled when the panel is constructed: 50 x
    // 0.667 = 33.35, cut to 33.
    toolkit.scaleFactor = 0.667;
    auto panel = makePanel();
    EXPECT_EQ(panel->bounds.top, 33);
    panel->add(child(10), 90, -1, 1);
    EXPECT_EQ(heightOf(*panel), 60) << "trunc(90 x 0.667) = trunc(60.03)";
}
