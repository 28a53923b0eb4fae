// The rectangle helpers; right and bottom edges lie outside.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Checks the rectangle functions as plain arithmetic on RECT values, with no window or device
// involved. Tables pair inputs with expected results, and same compares all four edges.
bool same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b);
}

} // namespace

TEST(Rectangles, IntersectionAndUnion) {
    struct Case {
        RECT a, b;
        bool overlap;
        // The union does not depend on an overlap: rectangles touching at 10 do not intersect, yet
        // unite to {0, 0, 20, 10}. An empty rectangle adds nothing, so {20, 20, 20, 30} does not
        // stretch the union.
        RECT intersection, unionOf;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}, {0, 0, 20, 10}}, // touching edges
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true, {2, 2, 4, 4}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {20, 20, 20, 30}, false, {0, 0, 0, 0}, {0, 0, 10, 10}}, // empty b
        {{5, 5, 5, 5}, {1, 1, 1, 1}, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Filled with -1 so that an expected all-zero result has to be written by the call.
        RECT intersection{-1, -1, -1, -1}, unionOf{-1, -1, -1, -1};
        EXPECT_EQ(bool(IntersectRect(&intersection, &c.a, &c.b)), c.overlap);
        EXPECT_TRUE(same(intersection, c.intersection));
        UnionRect(&unionOf, &c.a, &c.b);
        EXPECT_TRUE(same(unionOf, c.unionOf));
    }
}

TEST(Rectangles, PointsOnTheRightAndBottomEdgeLieOutside) {
    RECT rect;
    SetRect(&rect, 10, 20, 30, 40);
    // With edges 10, 20, 30, 40 the first point inside is 10, 20 and the last 29, 39.
    struct Case {
        POINT point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{29, 39}, true}, {{30, 20}, false},
        {{10, 40}, false}, {{9, 25}, false}, {{15, 19}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(PtInRect(&rect, c.point)), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(Rectangles, EmptinessAndOffsets) {
    // Five wide but without height: one missing dimension is enough to be empty.
    RECT rect{0, 0, 5, 0};
    EXPECT_TRUE(IsRectEmpty(&rect));
    SetRect(&rect, 3, 4, 2, 9);
    EXPECT_TRUE(IsRectEmpty(&rect)) << "right left of left";
    SetRect(&rect, 1, 2, 3, 4);
    EXPECT_FALSE(IsRectEmpty(&rect));
    OffsetRect(&rect, 10, -2);
    // Both edges of a direction move alike: 1 and 3 become 11 and 13, 2 and 4 become 0 and 2, so
    // the size stays.
    EXPECT_TRUE(same(rect, {11, 0, 13, 2}));
    SetRectEmpty(&rect);
    EXPECT_TRUE(same(rect, {0, 0, 0, 0}));
    EXPECT_FALSE(IntersectRect(nullptr, &rect, &rect));
}
