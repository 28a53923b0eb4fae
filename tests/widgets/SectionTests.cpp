// Section: stacking of its children, its step (tap delivery, presses, scrolling with clamps at
// both ends) driven through the tracker's state, and taps and double taps on a real page.
#include "ProbeElement.h"
#include "TestApplication.h"
#include "TestPage.h"
#include "display/GestureTracker.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"
#include "widgets/Section.h"

#include <gtest/gtest.h>

using namespace toolkit_test;

namespace {

// Lets a test drive step() without a message loop: it writes the tracker's fields by hand, calls
// the step and reads back the returned movement, scrollY and whatever the step changed in the
// tracker.
class SectionStep : public testing::Test {
protected:
    SectionStep() {
        program.construct();
        section = new Section(480, u"Steps");
        toolkit.lpDDraw->sections.push_back(section); // owned by the display from here
        toolkit.redrawAll = false;
        // Element's constructor makes the shared tracker when there is none, so the pointer is
        // fetched after the Section has been built.
        tracker = toolkit.tracker;
    }

    // The tracker as it is after the finger moved by d since the last step.
    void fingerMoved(int d, bool down) {
        tracker->pressed = down;
        // With no tap candidate and the tap marked as taken, the step has only movement to deal
        // with. A test that wants a tap or a double tap sets those fields after calling
        // fingerMoved, or they would be overwritten here.
        tracker->tapCandidate = false;
        tracker->tapConsumed = true;
        tracker->doubleTap = false;
        tracker->kinetic = false;
        // The movement is the distance from consumedY to curY: 300 + d - 300 = d. The 300 itself
        // does not matter.
        tracker->consumedY = 300;
        tracker->curY = 300 + d;
        // The last step is put 10 ms in the past, so that some time has gone by when the next one
        // runs.
        tracker->stepTick = GetTickCount() - 10;
    }

    ToolkitRun program;
    Section* section = nullptr;
    GestureTracker* tracker = nullptr;
};

} // namespace

TEST_F(SectionStep, StacksChildrenAndGrowsByEachChildsBottom) {
    auto* a = new ProbeElement(1, 0, 0, 10, 100);
    auto* b = new ProbeElement(2, 0, 10, 10, 50); // takes 60 below its origin
    auto* c = new ProbeElement(3, 0, 0, 10, 30);
    int start = section->bounds.bottom;
    section->add(a, 0, -1, 0);
    section->add(b, 0, 5, 0); // past the end: appended
    section->add(c, 0, 0, 0); // in front
    // What counts is each child's bottom, not its height: b starts 10 down and is 50 high, so it
    // adds 60 and the page grows by 190.
    EXPECT_EQ(section->bounds.bottom, start + 100 + 60 + 30);
    ASSERT_EQ(section->children.size(), 3u);
    EXPECT_EQ(section->children[0], c);
    EXPECT_EQ(section->children[2], b);
    EXPECT_EQ(b->parent, section);
    section->paint(toolkit.backBuffer, 0, 0);
    const int top = toolkit.clientRect.top;
    EXPECT_EQ(c->paintedAt.back().y, top);
    // The children are painted in list order c, a, b, at 0, 30 and 30 + 100 = 130 below the top.
    // The offset of 10 in b belongs to its own bounds and is not part of the origin passed to
    // paint.
    EXPECT_EQ(a->paintedAt.back().y, top + 30);
    EXPECT_EQ(b->paintedAt.back().y, top + 130);
}

TEST_F(SectionStep, AResizedChildOnlyEverGrowsThePage) {
    auto* child = new ProbeElement(1, 0, 0, 10, 100);
    section->add(child, 0, -1, 0);
    int bottom = section->bounds.bottom;
    section->childResized(child, 10, 60);
    EXPECT_EQ(section->bounds.bottom, bottom);
    section->childResized(child, 10, 130);
    // The shrink to 60 left the page as it was, so the new height is measured against the first
    // 100: 130 adds 30, not 70.
    EXPECT_EQ(section->bounds.bottom, bottom + 30);
}

TEST_F(SectionStep, ScrollsFreelyWhileTheFingerIsDownAndClampsOnceItIsUp) {
    section->add(new ProbeElement(1, 0, 0, 10, 960), 0, -1, 0); // 1000 high with the title bar
    const int top = toolkit.clientRect.top;
    ASSERT_EQ(top, 40);
    struct Case {
        int scrollY, d;
        bool down;
        int returned, scrollAfter;
        RECT updateAfter;
    };
    const RECT before = {5, 300, 400, 320};
    // In the two clamped rows the old update area, 300 to 320, is kept and joined with the
    // uncovered strip: snapping back by 30 uncovers 610 to 640, which gives 300 to 640. In the
    // other rows the strip alone is left.
    const Case cases[] = {
        {0, -20, true, -20, -20, {5, 620, 400, 640}},     // the strip uncovered at the bottom
        {0, 30, true, 30, 30, {5, 40, 400, 70}},          // past the top while held
        {30, 0, false, -30, 0, {5, 300, 400, 640}},       // snaps back to the top
        {-400, -20, false, 40, -360, {5, 40, 400, 320}},  // clamps at the bottom: 640 - 1000
        {-200, -50, false, -50, -250, {5, 590, 400, 640}} // within the range: no clamp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scrollY " << c.scrollY << ", d " << c.d);
        section->scrollY = c.scrollY;
        toolkit.updateRect = before;
        fingerMoved(c.d, c.down);
        // The result is the real change of scrollY, not d: from -400 with d -20, the clamp to -360
        // returns 40.
        EXPECT_EQ(section->step(), c.returned);
        EXPECT_EQ(section->scrollY, c.scrollAfter);
        EXPECT_TRUE(EqualRect(&toolkit.updateRect, &c.updateAfter))
            << toolkit.updateRect.left << "," << toolkit.updateRect.top << ","
            << toolkit.updateRect.right << "," << toolkit.updateRect.bottom;
    }
}

TEST_F(SectionStep, ContentThatFitsDoesNotScrollUnlessScrollable) {
    section->add(new ProbeElement(1, 0, 0, 10, 100), 0, -1, 0);
    // The title bar's 40 and the child's 100 make 140, well within the 640 high screen, so only
    // this flag decides whether the page moves.
    section->scrollable = false;
    fingerMoved(-20, true);
    tracker->kinetic = true;
    EXPECT_EQ(section->step(), 0);
    EXPECT_FALSE(tracker->kinetic) << "the kinetic movement is stopped";
    section->scrollable = true;
    fingerMoved(-20, true);
    EXPECT_EQ(section->step(), -20);
}

TEST_F(SectionStep, ATapThatIsHandledEndsTheStepAndOneThatIsNotLetsItScroll) {
    section->add(new ProbeElement(1, 0, 0, 10, 960), 0, -1, 0);
    for (int tapResult : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "tap returns " << tapResult);
        auto* pressed = new ProbeElement(2, 0, 0, 10, 10);
        section->add(pressed, 0, -1, 0);
        pressed->tapResult = tapResult;
        section->scrollY = 0;
        section->pressedChild = pressed;
        fingerMoved(-20, true);
        // This has to follow fingerMoved, which marks the tap as taken.
        tracker->tapConsumed = false;
        tracker->tapPending = true;
        // A non-zero result from tap() ends the step before the scrolling, so nothing moves; zero
        // lets the same step go on and apply the -20.
        EXPECT_EQ(section->step(), tapResult != 0 ? 0 : -20);
        EXPECT_EQ(pressed->taps, 1);
        EXPECT_EQ(section->pressedChild, nullptr);
        EXPECT_TRUE(tracker->tapConsumed) << "the tap is taken once";
    }
}

TEST_F(SectionStep, ADoubleTapReleasesThePressedChildAndMovesNothing) {
    auto* pressed = new ProbeElement(2, 0, 0, 10, 10);
    section->add(pressed, 0, -1, 0);
    section->pressedChild = pressed;
    fingerMoved(-20, true);
    tracker->doubleTap = true;
    // The finger is down and has moved by -20, yet the double tap takes precedence and the page
    // stays where it is.
    EXPECT_EQ(section->step(), 0);
    EXPECT_EQ(pressed->releases, 1);
    EXPECT_EQ(section->pressedChild, nullptr);
}

TEST(Section, TapsAndDoubleTapsReachTheWidgetUnderTheFinger) {
    ToolkitRun program;
    TestPage page;
    int stateAfterDoubleTap = -1;
    // The point is the middle of the item. Across, it is 47 + 80 / 2 = 87; down, it is 40 for the
    // title bar, 50 to the first row, 100 for the row, 33 for the item's offset and 25 for half
    // its height, 248 in all.
    program.script()
        .tap(87, 248)
        .wait(100)
        .tap(87, 248) // released 150 ms after the first: a double tap
        .wait(100)
        .call([&] { stateAfterDoubleTap = page.item->state; })
        .wait(400)
        .tap(87, 248)
        .wait(100);
    program.run([&] { buildTestPage(page); });
    // Three taps give two events: the first switches the item on, the second counts as a double
    // tap and sends none, and the third, after the longer wait, switches it off.
    EXPECT_EQ(program.application->eventsOf(page.item, tapEvent).size(), 2u);
    EXPECT_EQ(stateAfterDoubleTap, onState) << "the double tap released the item unchanged";
    EXPECT_EQ(page.item->state, offState);
}
