// Update regions and WM_PAINT.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Makes parts of windows invalid by showing, hiding, moving or direct calls, then checks the
// update region and the WM_PAINT that follow. A WM_PAINT is not used up by fetching it: it keeps
// coming while the update region has something in it. Tests therefore validate first where they
// need to start from nothing. updateRect reads the region without erasing or validating, so
// checking it changes nothing.
constexpr DWORD sentinel = 0xdeadbeef;

RECT updateRect(HWND hwnd) {
    // Starts at -1 so that a call which writes nothing cannot pass for an empty region, which
    // reads as all zeros.
    RECT rect{-1, -1, -1, -1};
    GetUpdateRect(hwnd, &rect, FALSE);
    return rect;
}

} // namespace

class Painting : public UserTest {};

TEST_F(Painting, ShowingAWindowPaintsItOnceItsPaintValidates) {
    HWND hwnd = create({0, 0, 200, 100});
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE))
        << "a hidden window has nothing to paint";
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(sameRect(updateRect(hwnd), {0, 0, 200, 100}));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    EXPECT_EQ(msg.hwnd, hwnd);
    // Handling the message is what empties the update region; the PM_REMOVE above did not.
    DispatchMessageW(&msg);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, AWindowThatDoesNotValidateIsAskedAgain) {
    HWND hwnd = create({0, 0, 20, 20}, WS_POPUP | WS_VISIBLE);
    respond([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answers WM_PAINT without BeginPaint or ValidateRect, so the update region stays and the
        // next peek finds the paint again.
        return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
    });
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(received(hwnd, WM_PAINT).size(), 3u);
}

TEST_F(Painting, InvalidatingAndValidatingShapeTheUpdateRegion) {
    HWND hwnd = create({50, 50, 250, 150}, WS_POPUP | WS_VISIBLE);
    ValidateRect(hwnd, nullptr);
    // The steps build on each other and must keep their order. Adding {30, 5, 40, 15} to {10, 10,
    // 20, 20} widens the bounding box to {10, 5, 40, 20}, and {190, 90, 400, 400} is first cut to
    // the client area of 200 by 100.
    struct Step {
        const char* what;
        bool invalidate;
        std::optional<RECT> rect;
        RECT expected;
    } steps[] = {
        {"a rectangle", true, RECT{10, 10, 20, 20}, {10, 10, 20, 20}},
        {"another one", true, RECT{30, 5, 40, 15}, {10, 5, 40, 20}},
        {"clipped to the client area", true, RECT{190, 90, 400, 400}, {10, 5, 200, 100}},
        {"validate all", false, std::nullopt, {0, 0, 0, 0}},
        {"outside the client area", true, RECT{200, 0, 300, 50}, {0, 0, 0, 0}},
        {"the whole client area", true, std::nullopt, {0, 0, 200, 100}},
        {"validate the left half", false, RECT{0, 0, 100, 100}, {100, 0, 200, 100}},
        {"validate a band", false, RECT{100, 0, 200, 50}, {100, 50, 200, 100}},
    };
    for (const Step& step : steps) {
        // No rectangle becomes a null pointer, which stands for the whole client area.
        const RECT* rect = step.rect ? &*step.rect : nullptr;
        EXPECT_TRUE(step.invalidate ? InvalidateRect(hwnd, rect, FALSE) : ValidateRect(hwnd, rect));
        // Validating cuts away: the full area less its left half leaves {100, 0, 200, 100}, and
        // less the upper 50 rows {100, 50, 200, 100}.
        EXPECT_TRUE(sameRect(updateRect(hwnd), step.expected)) << step.what;
    }
}

TEST_F(Painting, UpdateWindowPaintsAtOnceOnlyWhenSomethingIsInvalid) {
    HWND hwnd = create({0, 0, 20, 20}, WS_POPUP | WS_VISIBLE);
    forget();
    UpdateWindow(hwnd);
    // No message loop runs here. The erasing comes second because it is sent while WM_PAINT is
    // being handled.
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_PAINT", "WM_ERASEBKGND"));
    forget();
    UpdateWindow(hwnd);
    EXPECT_THAT(messagesTo(hwnd), IsEmpty());
}

TEST_F(Painting, HidingAWindowExposesWhatLiesBehind) {
    HWND back = create({0, 0, 480, 640}, WS_POPUP | WS_VISIBLE);
    HWND front = create({100, 100, 200, 300}, WS_POPUP | WS_VISIBLE);
    ValidateRect(back, nullptr);
    ValidateRect(front, nullptr);
    ShowWindow(front, SW_HIDE);
    // The back window starts at the screen's corner, so the exposed part reads the same in its
    // client coordinates as the front window's place on the screen.
    EXPECT_TRUE(sameRect(updateRect(back), {100, 100, 200, 300}));
    EXPECT_FALSE(GetUpdateRect(front, nullptr, FALSE));

    ValidateRect(back, nullptr);
    ShowWindow(front, SW_SHOW);
    // Takes a width and a height: the window keeps its 100 by 200 and goes from column 100 to 300.
    // The old and new places do not overlap, so all of the old one is exposed.
    MoveWindow(front, 300, 100, 100, 200, TRUE);
    EXPECT_TRUE(sameRect(updateRect(back), {100, 100, 200, 300})) << "its old place";
    EXPECT_TRUE(sameRect(updateRect(front), {0, 0, 100, 200}));
}

TEST_F(Painting, ANullOrDeadWindowIsRefused) {
    HWND dead = create({0, 0, 1, 1});
    DestroyWindow(dead);
    // On the desktop InvalidateRect takes a null window to mean all windows; here it is refused
    // like a destroyed one.
    for (HWND hwnd : {HWND(nullptr), dead}) {
        SetLastError(sentinel);
        EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        SetLastError(sentinel);
        EXPECT_FALSE(ValidateRect(hwnd, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(UpdateWindow(hwnd));
    }
}
