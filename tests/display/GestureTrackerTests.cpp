// The gesture tracker on the device's virtual clock: tap candidacy, drag directions, double
// taps, flings and the kinetic steps that follow them.
#include "ProbeElement.h"
#include "display/GestureTracker.h"
#include "platform/device/TestDevice.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace toolkit_test;
using wince::test::TestDevice;

namespace {

// Events and clock steps are issued by hand, so each test fixes the exact gap between a press, a
// move and a release. Everything runs on one thread of calls: an event method, a wait, then a look
// at the tracker's public fields.
class Tracker : public testing::Test {
protected:
    // Elements made in a test share this tracker rather than making the process's own.
    Tracker() { toolkit.tracker = &tracker; }

    void wait(uint32_t milliseconds) { device.advanceClock(milliseconds); }

    // Three vertical moves of dy pixels each, 100 ms apart, so that each speed is dy per 100 ms.
    void verticalMoves(std::initializer_list<int> steps) {
        // The path starts at 300 wherever the press was, so the first speed matches the first
        // entry only after a press at y 300. After a press at 500, a first entry of -100 moves to
        // 200, a travel of 300. One move is made for each entry.
        int y = 300;
        for (int dy : steps) {
            // Waiting before the move gives the first one its 100 ms after the press, and leaves
            // no time between the last move and a release that follows.
            wait(100);
            y += dy;
            tracker.onMove(100, y);
        }
    }

    // Declared before the tracker, so the device is built first and destroyed last.
    TestDevice device;
    GestureTracker tracker;
};

} // namespace

TEST_F(Tracker, AMoveSoonerThanThreeMillisecondsChangesNothing) {
    tracker.onPress(100, 100);
    wait(2);
    tracker.onMove(300, 300);
    EXPECT_TRUE(tracker.tapCandidate);
    EXPECT_EQ(tracker.curX, 100);
    EXPECT_EQ(tracker.sampleCount, 0);
    // Now 3 ms after the press. The same move counts, which shows that the ignored one did not
    // restart the interval.
    wait(1);
    tracker.onMove(300, 300);
    EXPECT_FALSE(tracker.tapCandidate);
    EXPECT_EQ(tracker.curX, 300);
}

TEST_F(Tracker, TellsTapsAndDragDirectionsApartAtTheirThresholds) {
    struct Case {
        int dx, dy;
        bool tapCandidate, verticalDrag, horizontalDrag;
    };
    // Up to 30 pixels either way is still a tap, and 30 down is already a vertical drag, so both
    // hold at exactly 30. A horizontal drag needs more than 150 across and less than 30 down; at
    // 151,30 the vertical one wins. The last row shows that the sign does not matter.
    const Case cases[] = {
        {0, 30, true, true, false},    {0, 31, false, true, false},
        {30, 0, true, false, false},   {31, 0, false, false, false},
        {150, 0, false, false, false}, {151, 0, false, false, true},
        {151, 30, false, true, false}, {-151, -29, false, false, true},
    };
    for (const Case& c : cases) {
        tracker.onPress(200, 300);
        wait(10);
        tracker.onMove(200 + c.dx, 300 + c.dy);
        SCOPED_TRACE(testing::Message() << "moved " << c.dx << "," << c.dy);
        EXPECT_EQ(tracker.tapCandidate, c.tapCandidate);
        EXPECT_EQ(tracker.verticalDrag, c.verticalDrag);
        EXPECT_EQ(tracker.horizontalDrag, c.horizontalDrag);
        tracker.onRelease();
        // Keeps the next row's tap well outside the 350 ms of a double tap.
        wait(1000);
    }
}

TEST_F(Tracker, AVerticalDragStaysVerticalWhenTheFingerLaterGoesSideways) {
    tracker.onPress(200, 300);
    wait(10);
    tracker.onMove(200, 340);
    wait(10);
    // Measured from the press this is 200 across and 10 down, which would be a horizontal drag had
    // the direction not been settled by the move before.
    tracker.onMove(400, 310);
    EXPECT_TRUE(tracker.verticalDrag);
    EXPECT_FALSE(tracker.horizontalDrag);
}

TEST_F(Tracker, ASecondTapWithin350MillisecondsIsADoubleTap) {
    const std::pair<uint32_t, bool> cases[] = {{349, true}, {350, false}};
    for (const auto& [gap, isDouble] : cases) {
        SCOPED_TRACE(testing::Message() << gap << " ms between the releases");
        // Separates this row from the releases of the row before.
        wait(5000);
        tracker.onPress(50, 50);
        wait(40);
        tracker.onRelease();
        EXPECT_TRUE(tracker.tapPending);
        // The second press lasts 40 ms, so the wait is shortened by that much: for 349, 309 + 40
        // ms lie between the two releases.
        wait(gap - 40);
        tracker.onPress(50, 50);
        wait(40);
        tracker.onRelease();
        EXPECT_EQ(tracker.doubleTap, isDouble);
        EXPECT_EQ(tracker.tapPending, !isDouble) << "a single tap is pending again";
        tracker.onPress(50, 50); // the next press clears the double tap
        EXPECT_FALSE(tracker.doubleTap);
        tracker.onRelease();
        // The extra tap above may leave a tap pending, so it is cleared by hand for the next row.
        tracker.tapPending = false;
    }
}

TEST_F(Tracker, FewerThanThreeMovesNeverFling) {
    tracker.onPress(100, 300);
    verticalMoves({-100, -100});
    tracker.onRelease();
    EXPECT_FALSE(tracker.kinetic);
    // Two moves give two samples and the release adds the third, so a count of three does not by
    // itself mean a fling.
    EXPECT_EQ(tracker.sampleCount, 3);
}

TEST_F(Tracker, AFlingNeedsTheLastTwoSpeedsToSumToMoreThanTen) {
    const std::pair<int, bool> cases[] = {{5, false}, {6, true}};
    for (const auto& [lastStep, flings] : cases) {
        SCOPED_TRACE(testing::Message() << "steps 5 and " << lastStep);
        tracker.onPress(100, 300);
        // 5 + 5 is 10 and not enough, 5 + 6 is 11 and flings. The 40 in front would tip both rows
        // if it were counted.
        verticalMoves({40, 5, lastStep});
        tracker.onRelease();
        EXPECT_EQ(tracker.kinetic, flings);
        tracker.stopKinetic();
    }
}

TEST_F(Tracker, AFlingNeedsARecentLastMove) {
    tracker.onPress(100, 300);
    verticalMoves({-50, -50, -50});
    // The speeds alone would be enough for a fling, so only the 300 ms of rest can prevent it.
    wait(300);
    tracker.onRelease();
    EXPECT_FALSE(tracker.kinetic);
}

TEST_F(Tracker, VerticalSpeedIsLimitedTo500AndHorizontalIsNot) {
    tracker.onPress(100, 100);
    wait(10);
    tracker.onMove(180, 180); // 800 pixels per 100 ms both ways
    EXPECT_DOUBLE_EQ(tracker.speedY[0], 500.0);
    EXPECT_DOUBLE_EQ(tracker.speedX[0], 800.0);
    wait(10);
    // 80 pixels back in 10 ms is -800 per 100 ms, so the limit holds for both signs.
    tracker.onMove(180, 100);
    EXPECT_DOUBLE_EQ(tracker.speedY[1], -500.0);
}

TEST_F(Tracker, DragSpeedWeighsTheLastSampleTwice) {
    tracker.onPress(100, 100);
    EXPECT_EQ(tracker.dragSpeed(), 0.0);
    wait(10);
    tracker.onMove(110, 100); // 100 px per 100 ms
    EXPECT_EQ(tracker.dragSpeed(), 0.0) << "one sample is not enough";
    wait(10);
    tracker.onMove(140, 100); // 300 px per 100 ms
    // The weights add up to 3 and the speeds are per 100 ms, so dividing by 300 gives a weighted
    // mean in pixels per ms, here 700 / 300 or about 2.33.
    EXPECT_DOUBLE_EQ(tracker.dragSpeed(), (2 * 300.0 + 100.0) / 300.0);
}

TEST_F(Tracker, ADragScrollsByTheFingersTravelSinceTheLastStep) {
    tracker.onPress(100, 400);
    wait(10);
    tracker.onMove(100, 370);
    wait(2);
    EXPECT_EQ(tracker.scrollStep(), -30);
    // Makes the next move exactly 3 ms after the last one, the least that counts, but only 1 ms
    // after the last step.
    wait(1);
    tracker.onMove(100, 360);
    EXPECT_EQ(tracker.scrollStep(), 0) << "a step sooner than 2 ms moves nothing";
    wait(1);
    EXPECT_EQ(tracker.scrollStep(), -10) << "the travel was kept for the next step";
}

TEST_F(Tracker, KineticStepsAreAtMost120PixelsAndDecayToAStop) {
    tracker.onPress(100, 500);
    for (int y : {400, 300, 200}) {
        wait(10);
        tracker.onMove(100, y); // 1000 pixels per 100 ms, kept as 500
    }
    tracker.onRelease();
    ASSERT_TRUE(tracker.kinetic);
    wait(100);
    // The release speed over 100 ms would be 500 pixels; it is limited to 120, then slowed by
    // 0.01 per ms since the fling began.
    EXPECT_EQ(tracker.scrollStep(), -119);
    int previous = 119;
    int steps = 0;
    // The bound ends the loop if the fling never stops; the check after it then fails instead of
    // the test hanging.
    while (tracker.kinetic && steps < 1000) {
        wait(25);
        int step = tracker.scrollStep();
        EXPECT_LE(std::abs(step), previous);
        EXPECT_LE(std::abs(step), 120);
        previous = std::abs(step);
        ++steps;
    }
    EXPECT_FALSE(tracker.kinetic);
    EXPECT_EQ(previous, 0) << "the last step of a fling moves nothing";
    // Guards against a fling that stops at once, which would pass the checks above.
    EXPECT_GT(steps, 3);
}

TEST_F(Tracker, TakingTheTargetClearsTheTapStateAndStopsKineticScrolling) {
    ProbeElement first(1, 0, 0, 10, 10), second(2, 0, 0, 10, 10);
    EXPECT_EQ(tracker.setTarget(&first), nullptr);
    EXPECT_EQ(tracker.setTarget(nullptr), nullptr);
    EXPECT_EQ(tracker.target, &first) << "a null target changes nothing";
    tracker.onPress(100, 500);
    verticalMoves({-100, -100, -100});
    tracker.onRelease();
    // Set by hand, since a drag is no tap, to let the change of target be seen clearing it.
    tracker.tapPending = true;
    ASSERT_TRUE(tracker.kinetic);
    EXPECT_EQ(tracker.setTarget(&second), &first);
    EXPECT_FALSE(tracker.kinetic);
    EXPECT_FALSE(tracker.tapPending);
    EXPECT_EQ(tracker.targetStep(), 0);
}
