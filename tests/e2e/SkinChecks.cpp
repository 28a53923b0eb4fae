/*
 * Samples a screenshot on a grid and compares each sample with the colour expected there, taken
 * from the skin or from the dimmed previous screen. Both checks walk samplePoints, pass over the
 * excluded rectangles and feed a Tally, which folds the single comparisons into one assertion
 * result. A check that compared nothing fails, so a misplaced area cannot pass by being empty. For
 * skin images drawn unscaled, frameAt supplies the mapping from screen point to skin pixel.
 */
#include "SkinChecks.h"

#include <sstream>

namespace e2e {

namespace {

constexpr int screenTolerance = 10;    // 5-6-5 narrowing, blending and rounding of skin colours
constexpr int backgroundTolerance = 2; // the dimmed greys are exact
constexpr int opaque = 255;
constexpr int reportedMisses = 5;

// Right and bottom edges are exclusive, so rectangles that share an edge never both claim a point.
bool inside(Point point, Rect rect) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

bool insideAny(Point point, const std::vector<Rect>& rects) {
    for (const Rect& rect : rects) {
        if (inside(point, rect)) {
            return true;
        }
    }
    return false;
}

// Collects the points that differ and reports how many of how many did.
class Tally {
public:
    void check(const ::testing::AssertionResult& result) {
        ++checked_;
        if (!result) {
            // Every miss is counted, but only the first five add their message, which keeps a
            // wholly wrong picture readable.
            if (++missed_ <= reportedMisses) {
                misses_ << "\n  " << result.message();
            }
        }
    }
    ::testing::AssertionResult result() const {
        if (checked_ == 0) {
            return ::testing::AssertionFailure() << "no point could be checked";
        }
        if (missed_ == 0) {
            return ::testing::AssertionSuccess() << checked_ << " points";
        }
        return ::testing::AssertionFailure()
               << missed_ << " of " << checked_ << " points differ:" << misses_.str();
    }

private:
    int checked_ = 0, missed_ = 0;
    std::ostringstream misses_;
};

} // namespace

std::vector<Point> samplePoints(const Image& shot, Rect area, int step) {
    std::vector<Point> points;
    // The step must be positive or the loops never end. From left 0 to right 10 with step 4, the
    // columns are 0, 4 and 8.
    for (int y = area.top; y < area.bottom; y += step) {
        for (int x = area.left; x < area.right; x += step) {
            if (shot.contains({x, y})) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

::testing::AssertionResult showsSkin(const Image& shot, const Image& previousScreen,
                                     const SkinPlacement& element, int step) {
    Tally tally;
    for (Point point : samplePoints(shot, element.onScreen, step)) {
        if (insideAny(point, element.skip)) {
            continue;
        }
        // Alpha and colour are both read at this mapped pixel, so skinAt must land inside the skin
        // for each sampled point outside the skip list.
        Point source = element.skinAt(point);
        int alpha = element.skin->alphaAt(source);
        if (alpha == opaque) {
            tally.check(
                showsColour(shot, point, throughScreen(element.skin->at(source)), screenTolerance));
        } else if (alpha == 0 && element.overBackground) {
            tally.check(
                showsColour(shot, point, dimmed(previousScreen.at(point)), backgroundTolerance));
        }
    }
    return tally.result();
}

::testing::AssertionResult showsDimmedBackground(const Image& shot, const Image& previousScreen,
                                                 Rect area, const std::vector<Rect>& elements,
                                                 int step) {
    Tally tally;
    for (Point point : samplePoints(shot, area, step)) {
        if (!insideAny(point, elements)) {
            tally.check(
                showsColour(shot, point, dimmed(previousScreen.at(point)), backgroundTolerance));
        }
    }
    return tally.result();
}

// Frames lie side by side: with frame 1 of width 20 and the element's left at 100, screen x 105
// reads skin x 20 + 105 - 100 = 25. The values are captured by copy, so the function outlives this
// call.
std::function<Point(Point)> frameAt(Rect onScreen, int frame, int frameWidth) {
    return [=](Point point) {
        return Point{frame * frameWidth + point.x - onScreen.left, point.y - onScreen.top};
    };
}

} // namespace e2e
