// Regions: combination checked pixel by pixel against the rectangles it is made of, and the
// region's contents as GetRegionData gives them.
#include "platform/device/TestDevice.h"
#include "GdiTestSupport.h"
#include "platform/gdi/ScreenDC.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Builds regions from rectangles and compares them with plain logic on the same rectangles, then
// checks their order, bounds, errors and filling from pixman. Contents are read in two ways, by
// PtInRegion and by the rectangle list, and both must agree. The list takes two calls to
// GetRegionData, one for the size and one for the data, and its header is checked before the
// rectangles are copied out. No device is set up, so these calls have to work without one.
std::vector<RECT> rectanglesOf(HRGN region) {
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(region, size, data), size);
    EXPECT_EQ(data->rdh.dwSize, sizeof(RGNDATAHEADER));
    EXPECT_EQ(data->rdh.iType, DWORD(RDH_RECTANGLES));
    EXPECT_EQ(data->rdh.nRgnSize, data->rdh.nCount * sizeof(RECT));
    std::vector<RECT> rects(data->rdh.nCount);
    std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    return rects;
}

// Left and top edges belong to the rectangle, right and bottom do not: {2, 2, 10, 8} holds x from
// 2 to 9 and y from 2 to 7.
bool inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

TEST(Region, CombineAgreesWithTheSetOperationAtEveryPoint) {
    // The two overlap in {6, 4, 10, 8}, and both end before 16, so the 16 x 16 grid also tests
    // points outside them. The overlap and the copy are single rectangles; the other three results
    // are not, hence COMPLEXREGION.
    const RECT a{2, 2, 10, 8}, b{6, 4, 14, 12};
    struct Case {
        int mode;
        const char* name;
        // Gives the expected answer for one point from its membership in each rectangle. At (7,
        // 5), which is in both, "or" says true while "xor" and "diff" say false.
        bool (*member)(bool inA, bool inB);
        int complexity;
    } cases[] = {
        {RGN_AND, "and", [](bool p, bool q) { return p && q; }, SIMPLEREGION},
        {RGN_OR, "or", [](bool p, bool q) { return p || q; }, COMPLEXREGION},
        {RGN_XOR, "xor", [](bool p, bool q) { return p != q; }, COMPLEXREGION},
        {RGN_DIFF, "diff", [](bool p, bool q) { return p && !q; }, COMPLEXREGION},
        {RGN_COPY, "copy", [](bool p, bool) { return p; }, SIMPLEREGION},
    };
    for (const Case& c : cases) {
        HRGN first = CreateRectRgnIndirect(&a);
        HRGN second = CreateRectRgnIndirect(&b);
        // CombineRgn fills an existing region and does not create one, so an empty region is made
        // to receive the result.
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.complexity) << c.name;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                bool expected = c.member(inside(a, x, y), inside(b, x, y));
                ASSERT_EQ(bool(PtInRegion(result, x, y)), expected)
                    << c.name << " at " << x << "," << y;
                // The rectangles handed out cover exactly the same points.
                bool covered = false;
                for (const RECT& rect : rectanglesOf(result)) {
                    covered |= inside(rect, x, y);
                }
                ASSERT_EQ(covered, expected) << c.name << " rectangles at " << x << "," << y;
            }
        }
        DeleteObject(first);
        DeleteObject(second);
        DeleteObject(result);
    }
}

TEST(Region, TargetMayBeAnOperand) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 20, 20);
    // The target is also the first source, so its old contents must be used before they are
    // overwritten. The overlap runs from the larger left and top, 5, to the smaller right and
    // bottom, 10.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{5, 5, 10, 10}));
}

TEST(Region, DataListsBandsTopToBottomThenLeftToRight) {
    // The pieces are added out of order, the right one before the left, so the expected order can
    // only come from the region's own sorting.
    HRGN region = CreateRectRgn(20, 0, 30, 10);
    HRGN left = CreateRectRgn(0, 0, 10, 10);
    HRGN below = CreateRectRgn(5, 20, 15, 25);
    CombineRgn(region, region, left, RGN_OR);
    CombineRgn(region, region, below, RGN_OR);
    std::vector<RECT> rects = rectanglesOf(region);
    ASSERT_EQ(rects.size(), 3u);
    const RECT expected[] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 20, 15, 25}};
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i], expected[i]) << "rectangle " << i;
    }
    DWORD size = GetRegionData(region, 0, nullptr);
    EXPECT_EQ(size, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
    // The full data takes 32 + 3 * 16 = 80 bytes. A buffer of 79 gets a result of 0, not a
    // shortened list.
    std::vector<uint8_t> small(size - 1);
    EXPECT_EQ(GetRegionData(region, size - 1, reinterpret_cast<RGNDATA*>(small.data())), 0u);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    // The box spans the gaps between the pieces: right edge 30 from the upper band, bottom edge 25
    // from the lower piece.
    EXPECT_EQ(box, (RECT{0, 0, 30, 25}));
}

TEST(Region, RectanglesAreNormalisedAndEmptyOnesAreNullRegions) {
    // The corners are given in reverse, and the region must sort each pair: 10 and 2 become left 2
    // and right 10, 8 and 3 become top 3 and bottom 8.
    HRGN flipped = CreateRectRgn(10, 8, 2, 3);
    RECT box{};
    EXPECT_EQ(GetRgnBox(flipped, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{2, 3, 10, 8}));
    EXPECT_TRUE(PtInRegion(flipped, 2, 3));
    EXPECT_FALSE(PtInRegion(flipped, 10, 3)); // right and bottom are outside
    EXPECT_FALSE(PtInRegion(flipped, 2, 8));
    // Left equals right, so the region has no area. The call still succeeds and the handle stays
    // usable; the box is all zeros and the data is a header with no rectangles.
    EXPECT_TRUE(SetRectRgn(flipped, 4, 4, 4, 9));
    EXPECT_EQ(GetRgnBox(flipped, &box), NULLREGION);
    EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(GetRegionData(flipped, 0, nullptr), sizeof(RGNDATAHEADER));
}

TEST(Region, BadArgumentsGiveErrors) {
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    HBRUSH brush = CreateSolidBrush(0);
    // The brush is a live object of the wrong type, so these failures come from the type check and
    // not from a dead handle.
    HRGN notRegion = reinterpret_cast<HRGN>(brush);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CombineRgn(region, region, notRegion, RGN_OR), ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(CombineRgn(notRegion, region, region, RGN_OR), ERROR);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CombineRgn(region, region, region, 99), ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    RECT box{};
    EXPECT_EQ(GetRgnBox(notRegion, &box), ERROR);
    EXPECT_EQ(GetRegionData(notRegion, 0, nullptr), 0u);
    EXPECT_FALSE(PtInRegion(notRegion, 0, 0));
    EXPECT_FALSE(SetRectRgn(notRegion, 0, 0, 1, 1));
    EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
    // The copy needs no second operand.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // The region must still be one rectangle here, so the failed combinations above, which named
    // it as target, did not spoil it.
    EXPECT_EQ(CombineRgn(copy, region, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(region));
    // The point (0, 0) was inside the region, so false here shows that the deleted handle is
    // refused.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
}

TEST(Region, AssignRegionGivesContentsAndType) {
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    pixman_region32_t contents;
    pixman_box32_t boxes[] = {{0, 0, 4, 4}, {10, 10, 12, 12}};
    pixman_region32_init_rects(&contents, boxes, 2);
    // Two boxes that do not touch make the region complex. The pixman region stays the caller's,
    // which releases it afterwards.
    EXPECT_EQ(wince::gdi::assignRegion(region, contents), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(region, 11, 11));
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    pixman_region32_fini(&contents);
    // The variable is initialised again after its release, now as an empty region, to check that
    // assigning nothing clears the old boxes.
    pixman_region32_init(&contents);
    EXPECT_EQ(wince::gdi::assignRegion(region, contents), NULLREGION);
    EXPECT_EQ(
        wince::gdi::assignRegion(reinterpret_cast<HRGN>(GetStockObject(BLACK_BRUSH)), contents),
        ERROR);
    pixman_region32_fini(&contents);
}
