// Painting through DCs: BeginPaint and EndPaint, erasing with the class brush, GetDC and
// ReleaseDC, GetUpdateRgn.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;

namespace {

// Paints through BeginPaint, GetDC and class brushes over a home screen that is black at each
// point, then reads the shown pixels and the update regions back. Black left on the screen means
// that nothing was drawn there. createRedWindow gives a window whose default erasing shows as red,
// and dispatchPaint pumps the pending paints. Tests validate first where they need an empty update
// region, and call forget so that only later messages are compared.
constexpr uint32_t black = 0x000000;
// Shown pixels have red in the high byte, 0xFF0000, while RGB(255, 0, 0) makes a COLORREF with red
// in the low byte, 0x0000FF; the two must not be mixed.
constexpr uint32_t red = 0xFF0000;
constexpr DWORD sentinel = 0xdeadbeef;

} // namespace

class PaintDCs : public UserTest {
protected:
    PaintDCs() : UserTest(TestDeviceOptions{.home = [](int, int) { return black; }}) {}

    // A window of a class that erases with a red brush.
    HWND createRedWindow(RECT rect) {
        registerClass(u"Red", CreateSolidBrush(RGB(255, 0, 0)));
        // Created hidden, so each test decides how it is shown and what is then left to paint.
        return create(rect, WS_POPUP, 0, nullptr, nullptr, u"Red");
    }

    void dispatchPaint() {
        MSG msg;
        // Ends only when no window has anything to paint. PM_REMOVE does not take a WM_PAINT away;
        // the dispatched procedure has to validate, or this loops forever.
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
};

TEST_F(PaintDCs, BeginPaintReportsValidatesAndErases) {
    HWND hwnd = create({100, 100, 300, 200}, WS_POPUP | WS_VISIBLE);
    // Discards the paint due from creation, so that the update region is just the two rectangles
    // below.
    ValidateRect(hwnd, nullptr);
    RECT first{10, 10, 20, 20}, second{50, 30, 60, 40};
    InvalidateRect(hwnd, &first, FALSE);
    // TRUE on one of the two is enough for BeginPaint to ask for erasing.
    InvalidateRect(hwnd, &second, TRUE);
    forget();
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(hwnd, &paint);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(paint.hdc, hdc);
    // The box around both rectangles: left and top 10 come from the first, right 60 and bottom 40
    // from the second.
    EXPECT_TRUE(sameRect(paint.rcPaint, {10, 10, 60, 40}));
    EXPECT_TRUE(paint.fErase) << "the class has no brush, so the window must erase";
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_ERASEBKGND"));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "validated";
    EXPECT_TRUE(EndPaint(hwnd, &paint));
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 0) << "a paint DC is not GetDC's to release";

    forget();
    InvalidateRect(hwnd, nullptr, FALSE);
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    EXPECT_FALSE(paint.fErase);
    EXPECT_TRUE(messagesTo(hwnd).empty()) << "no erasing was asked for";
}

TEST_F(PaintDCs, TheDefaultProcedureErasesOnlyTheUpdateRegionWithTheClassBrush) {
    HWND hwnd = createRedWindow({100, 100, 300, 200});
    ShowWindow(hwnd, SW_SHOWNA);
    // Without this the first paint would fill the whole window red; now just the 10 by 10 area is
    // left to erase.
    ValidateRect(hwnd, nullptr);
    RECT area{10, 10, 20, 20};
    InvalidateRect(hwnd, &area, TRUE);
    dispatchPaint();
    // Screen points: the window starts at 100, 100, so client 10 to 20 covers 110 to 119. 109 and
    // 120 are the first pixels outside.
    struct Case {
        int x, y;
        uint32_t shown;
    } cases[] = {
        {110, 110, red}, {119, 119, red}, {120, 119, black}, {109, 110, black}, {150, 150, black},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test.shownPixel(c.x, c.y), c.shown) << c.x << "," << c.y;
    }
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(PaintDCs, ShowingAWindowOfAClassWithABrushFillsIt) {
    HWND hwnd = createRedWindow({100, 100, 300, 200});
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    // The corners are 100, 100 and 299, 199, as the edges at 300 and 200 lie outside the window.
    EXPECT_EQ(test.shownPixel(100, 100), red);
    EXPECT_EQ(test.shownPixel(299, 199), red);
    EXPECT_EQ(test.shownPixel(300, 199), black);
    EXPECT_EQ(test.shownPixel(99, 150), black);
}

TEST_F(PaintDCs, AWindowDCDrawsFromItsClientCorner) {
    HWND hwnd = create({100, 100, 300, 200}, WS_POPUP | WS_VISIBLE);
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    RECT rect{0, 0, 500, 5}; // runs past the window's right edge
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &rect, brush);
    EXPECT_EQ(test.shownPixel(100, 100), red);
    // The window is 200 wide, so the fill stops at column 299; 104 is the last of its five rows.
    EXPECT_EQ(test.shownPixel(299, 104), red);
    EXPECT_EQ(test.shownPixel(300, 104), black) << "clipped to the client area";
    EXPECT_EQ(test.shownPixel(100, 105), black);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 0) << "already released";

    // The screen's DC counts from 0, 0, so the same rectangle now reaches the last column, 479.
    HDC screen = GetDC(nullptr);
    FillRect(screen, &rect, brush);
    EXPECT_EQ(test.shownPixel(0, 0), red);
    EXPECT_EQ(test.shownPixel(479, 4), red) << "clipped to the screen only";
    EXPECT_EQ(test.shownPixel(0, 5), black);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    DeleteObject(brush);
}

TEST_F(PaintDCs, GetUpdateRgnCopiesTheRegionAndErasesOnRequest) {
    HWND hwnd = create({0, 0, 200, 100}, WS_POPUP | WS_VISIBLE);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // A window just made visible is invalid all over, which is one rectangle and so a
    // SIMPLEREGION. The empty region passed in receives the copy.
    EXPECT_EQ(GetUpdateRgn(hwnd, region, FALSE), SIMPLEREGION);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_TRUE(sameRect(box, {0, 0, 200, 100}));

    ValidateRect(hwnd, nullptr);
    EXPECT_EQ(GetUpdateRgn(hwnd, region, TRUE), NULLREGION);
    // Two rectangles that do not touch make a COMPLEXREGION; only the first asks for erasing.
    RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    InvalidateRect(hwnd, &a, TRUE);
    InvalidateRect(hwnd, &b, FALSE);
    forget();
    EXPECT_EQ(GetUpdateRgn(hwnd, region, TRUE), COMPLEXREGION);
    // The region is unchanged, but the erasing was done by the call before, so no second
    // WM_ERASEBKGND follows.
    EXPECT_EQ(GetUpdateRgn(hwnd, region, TRUE), COMPLEXREGION);
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_ERASEBKGND")) << "erased once";
    EXPECT_TRUE(PtInRegion(region, 55, 55));
    // 30, 30 lies inside the bounding box but between the two rectangles, so this fails if only
    // the box is copied.
    EXPECT_FALSE(PtInRegion(region, 30, 30));
    EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << "GetUpdateRgn validates nothing";

    SetLastError(sentinel);
    // A window handle is no region. ERROR is 0 and so differs from NULLREGION, the answer for an
    // empty update region.
    EXPECT_EQ(GetUpdateRgn(hwnd, reinterpret_cast<HRGN>(hwnd), FALSE), ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DeleteObject(region);
}

// The display window's way: its activation takes the foreground and the focus, the focus shows
// and updates it, its paint reads the update region and validates, and it never erases.
TEST_F(PaintDCs, AWindowThatNeverErasesLeavesTheScreenAsItWas) {
    // The white brush is the test's tell-tale: default erasing would turn the black screen white.
    registerClass(u"Display", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HWND hwnd = create({0, 0, 480, 640}, WS_POPUP, WS_EX_TOPMOST, nullptr, nullptr, u"Display");
    respond([](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        switch (message) {
        case WM_ACTIVATE:
            if (wParam != WA_INACTIVE) {
                SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) | 1));
                // Sends WM_SETFOCUS from within WM_ACTIVATE, so the window is painted before the
                // outer ShowWindow returns.
                SetFocus(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            ShowWindow(hwnd, SW_SHOW);
            UpdateWindow(hwnd);
            return 0;
        case WM_PAINT: {
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            // Has to come before BeginPaint, which empties the update region. TRUE sends
            // WM_ERASEBKGND from here, and BeginPaint then has no erasing left to ask for.
            GetUpdateRgn(hwnd, region, TRUE);
            DeleteObject(region);
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            EndPaint(hwnd, &paint);
            return 1;
        }
        case WM_ERASEBKGND:
            // Nonzero reports the background as erased although nothing was drawn, which keeps the
            // class brush off the screen.
            return 1;
        }
        return std::nullopt;
    });
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetFocus(hwnd);
    // Each message comes once, although showing, updating and focusing are asked for both in the
    // procedure and after it.
    EXPECT_THAT(messagesTo(hwnd, {WM_CREATE, WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGING,
                                  WM_WINDOWPOSCHANGED}),
                ElementsAre("WM_SHOWWINDOW", "WM_ACTIVATE", "WM_SETFOCUS", "WM_PAINT",
                            "WM_ERASEBKGND"));
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(test.shownPixel(10, 10), black);
    EXPECT_EQ(test.shownPixel(479, 639), black);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing left to paint";
}
