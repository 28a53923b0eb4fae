// The dirty-rectangle queue: rectangles covered by a queued one are dropped, queued ones covered
// by a new one are replaced by it, and the repaint is asked for once per emptied queue.
#include "TestApplication.h"
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

using namespace toolkit_test;

// Found by argument-dependent lookup, as RECT lives in the global namespace.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed comparison print the four edges.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// One queue entry, joined from the display's two parallel lists, in which the same index means the
// same rectangle.
struct Queued {
    RECT rect;
    bool restore;
};

class DirtyRects : public testing::Test {
protected:
    DirtyRects() {
        program.construct();
        // Read only after construct(), and borrowed from the toolkit: the fixture does not free
        // it.
        display = toolkit.lpDDraw;
        repaintRequests(); // whatever the set-up asked for
    }

    std::vector<Queued> queue() const {
        std::vector<Queued> queued;
        for (size_t i = 0; i < display->dirtyRects.size(); ++i) {
            queued.push_back({display->dirtyRects[i], display->restoreBackground[i]});
        }
        return queued;
    }

    // Repaint requests posted to the window since the last call.
    int repaintRequests() {
        MSG msg;
        int count = 0;
        // The filter leaves other messages where they are. Requests are removed but not
        // dispatched, so counting them sets off no repaint that would empty the rectangle queue.
        while (PeekMessageW(&msg, toolkit.window, repaintDirtyRectsMessage,
                            repaintDirtyRectsMessage, PM_REMOVE)) {
            ++count;
        }
        return count;
    }

    ToolkitRun program;
    DirectDrawWarp* display = nullptr;
};

// insideA lies wholly within a. aroundAAndB covers a and b but not c, which starts at x = 400.
const RECT a = {0, 0, 100, 100};
const RECT insideA = {10, 10, 50, 50};
const RECT b = {200, 200, 300, 300};
const RECT c = {400, 0, 450, 50};
const RECT aroundAAndB = {0, 0, 300, 300};

} // namespace

TEST_F(DirtyRects, TheFirstTwoAreQueuedWithoutComparing) {
    display->invalidate(&a, true);
    EXPECT_EQ(repaintRequests(), 1);
    // The very same rectangle again: it would be dropped if the second entry were compared with
    // the first.
    display->invalidate(&a, false);
    EXPECT_EQ(repaintRequests(), 0) << "one request is already pending";
    auto queued = queue();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].rect, a);
    EXPECT_FALSE(queued[1].restore);
}

TEST_F(DirtyRects, ARectangleInsideAQueuedOneIsDropped) {
    // Two rectangles come first so that insideA is the third, as the first two are not compared.
    display->invalidate(&b, false);
    display->invalidate(&a, false);
    display->invalidate(&insideA, true);
    auto queued = queue();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].rect, b);
    EXPECT_EQ(queued[1].rect, a);
}

TEST_F(DirtyRects, ARectangleCoveringQueuedOnesReplacesThemAtTheEnd) {
    display->invalidate(&a, true);
    display->invalidate(&c, true);
    display->invalidate(&b, true);
    // The queue holds a, c, b. The new rectangle covers the first and the last, so c moves up to
    // index 0 and the new one goes to the end with its own restore flag.
    display->invalidate(&aroundAAndB, false);
    auto queued = queue();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].rect, c);
    EXPECT_TRUE(queued[0].restore);
    EXPECT_EQ(queued[1].rect, aroundAAndB);
    EXPECT_FALSE(queued[1].restore) << "the removed rectangles' bits are not carried over";
    // Only the first of the four calls found the queue empty, so there is one request.
    EXPECT_EQ(repaintRequests(), 1);
}

// Oracle: whatever was invalidated stays covered by the queue, and the queue holds only
// rectangles that were invalidated.
TEST_F(DirtyRects, TheQueueAlwaysCoversEveryInvalidatedPixel) {
    // The cells span 480 x 640 pixels. Every edge falls on a multiple of 10, so a cell is either
    // wholly inside a rectangle or wholly outside, and testing its centre settles all its pixels.
    constexpr int cell = 10, columns = 48, rows = 64;
    std::vector<bool> invalidated(columns * rows, false);
    std::vector<RECT> given;
    // A fixed seed gives the same sequence on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> column(0, columns - 1), row(0, rows - 1), side(1, 12);
    for (int n = 0; n < 300; ++n) {
        int left = column(random), top = row(random);
        // Clipped to the grid but never empty: the left column is at most 47 and the side at least
        // 1, which still gives 470 to 480.
        RECT rect = {left * cell, top * cell, std::min(columns, left + side(random)) * cell,
                     std::min(rows, top + side(random)) * cell};
        display->invalidate(&rect, n % 2 == 0);
        given.push_back(rect);
        for (int y = rect.top / cell; y < rect.bottom / cell; ++y) {
            for (int x = rect.left / cell; x < rect.right / cell; ++x) {
                invalidated[y * columns + x] = true;
            }
        }
        // The whole grid is checked again after each call, so a failure names the first rectangle
        // that lost a cell.
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (!invalidated[y * columns + x]) {
                    continue;
                }
                POINT centre = {x * cell + cell / 2, y * cell + cell / 2};
                bool covered = false;
                for (const RECT& queued : display->dirtyRects) {
                    covered = covered || PtInRect(&queued, centre);
                }
                ASSERT_TRUE(covered) << "cell " << x << "," << y << " lost after " << n;
            }
        }
        // Coverage alone would also hold if two rectangles were joined into their bounding box;
        // this check rules that out, as such a box need not have been given.
        for (const RECT& queued : display->dirtyRects) {
            ASSERT_NE(std::find(given.begin(), given.end(), queued), given.end()) << queued;
        }
    }
    EXPECT_LT(display->dirtyRects.size(), given.size()) << "nothing was ever merged";
}
