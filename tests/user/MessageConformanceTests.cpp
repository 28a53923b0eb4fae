// Window creation and the message calls held against their documentation, case by case.
#include "UserFixture.h"
#include "tests/support/Conformance.h"

#include <gmock/gmock.h>

using conformance::Case;
using testing::ElementsAre;
using wince::test::UserTest;

namespace {

// The desktop's PM_QS_PAINT; Windows CE documents no PM_QS_ flags.
constexpr UINT desktopOnlyPaintFlag = 0x00200000;

} // namespace

using MessageConformance = UserTest;

// A classic Windows CE program lays itself out in WM_SIZE, dividing by the size it is told.
TEST_F(MessageConformance, CreatingAndShowingATopLevelWindowTellsItsSizeAndPlace) {
    // Filled while CreateWindowExW is still running. The handler copies the flags out because the
    // WINDOWPOS behind lParam is good only during the message.
    UINT placedFlags = 0;
    respond([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGED) {
            placedFlags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        }
        return std::nullopt;
    });
    // 200 and 100 are a width and a height here, not edges, and WM_SIZE has to repeat them
    // unchanged.
    HWND hwnd = CreateWindowExW(0, className, u"main", WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Size and place are told before the window is shown, and activation and focus fall between
    // the two position messages.
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_SHOWWINDOW",
                                              "WM_WINDOWPOSCHANGING", "WM_ACTIVATE", "WM_SETFOCUS",
                                              "WM_WINDOWPOSCHANGED"));
    auto size = received(hwnd, WM_SIZE).at(0);
    auto move = received(hwnd, WM_MOVE).at(0);
    auto shown = received(hwnd, WM_SHOWWINDOW).at(0);
    Case cases[] = {
        {CALL(size.wParam), SIZE_RESTORED},
        {CALL(LOWORD(size.lParam)), 200},
        {CALL(HIWORD(size.lParam)), 100},
        {CALL(LOWORD(move.lParam)), 10},
        {CALL(HIWORD(move.lParam)), 20},
        {CALL(shown.wParam), TRUE},
        {CALL(IsWindowVisible(hwnd)), TRUE},
        {CALL(GetActiveWindow() == hwnd), true},
        {CALL(placedFlags & (SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE)),
         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE},
    };
    conformance::checkAll(cases);
}

TEST_F(MessageConformance, ADefaultSizedWindowIsToldItsScreenSizedArea) {
    HWND hwnd = CreateWindowExW(0, className, u"main", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_CREATE", "WM_SIZE", "WM_MOVE"))
        << "a window created hidden is not shown";
    LPARAM size = received(hwnd, WM_SIZE).at(0).lParam;
    // The defaults are resolved before WM_SIZE is sent: the window hears 480 by 640, the screen,
    // and not the CW_USEDEFAULT value.
    EXPECT_EQ(LOWORD(size), 480);
    EXPECT_EQ(HIWORD(size), 640);
    // Drops the messages of the creation, so that the check below sees just what ShowWindow sends.
    forget();
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(received(hwnd, WM_SIZE).empty()) << "showing keeps the size it was told";
}

TEST_F(MessageConformance, AChildIsToldItsPlaceInItsParent) {
    HWND parent = create({50, 60, 250, 260});
    HWND child = create({5, 7, 25, 37}, WS_CHILD | WS_VISIBLE, 0, parent);
    // The two position messages are left out of the comparison.
    EXPECT_THAT(messagesTo(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
                ElementsAre("WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_SHOWWINDOW"))
        << "a child is not activated";
    // create takes edges, so the size is 25 - 5 = 20 by 37 - 7 = 30.
    EXPECT_EQ(received(child, WM_SIZE).at(0).lParam, MAKELPARAM(20, 30));
    // The place counts from the parent's client corner; the parent's own 50, 60 does not enter
    // into it.
    EXPECT_EQ(received(child, WM_MOVE).at(0).lParam, MAKELPARAM(5, 7));
}

TEST_F(MessageConformance, TheQuitRequestComesAfterPostedMessagesWhateverTheFilter) {
    HWND hwnd = create({0, 0, 10, 10});
    MSG msg{};
    // Asked for before the post below, so that the order of the calls cannot be what puts the
    // posted message first.
    PostQuitMessage(3);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    // The rows build on each other and must keep their order. The filtered peek leaves WM_QUIT in
    // place for the next GetMessageW, which takes it with exit code 3, so the last peek finds
    // nothing. A row on msg reads what the call above it filled in.
    Case cases[] = {
        // Posted messages, also those posted after the quit request, come first.
        {CALL(GetMessageW(&msg, nullptr, 0, 0)), TRUE},
        {CALL(msg.message), WM_USER + 1},
        // WM_QUIT is retrieved whatever range and window the filter names.
        {CALL(PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE)), TRUE},
        {CALL(msg.message), WM_QUIT},
        {CALL(GetMessageW(&msg, hwnd, WM_USER, WM_USER + 10)), FALSE},
        {CALL(msg.message), WM_QUIT},
        {CALL(msg.wParam), 3},
        {CALL(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)), FALSE}, // it was taken
    };
    conformance::checkAll(cases);
}

TEST_F(MessageConformance, FiltersTakeAWindowWithItsChildrenAndAnInclusiveRange) {
    HWND parent = create({0, 0, 100, 100});
    HWND child = create({0, 0, 10, 10}, WS_CHILD, 0, parent);
    HWND other = create({0, 0, 10, 10});
    MSG msg{};
    // The message for the unrelated window is queued first, so a filter on the parent has to pass
    // over it to reach the child's.
    PostMessageW(other, WM_USER, 0, 0);
    PostMessageW(child, WM_USER + 2, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    // PM_NOREMOVE throughout, so each peek faces the same three messages. WM_USER to WM_USER + 1
    // misses the child's WM_USER + 2, while the range from WM_USER + 2 to itself hits it, as both
    // ends count. A range whose end lies below its start matches nothing, and HWND(-1) finds just
    // the thread message.
    Case cases[] = {
        {CALL(PeekMessageW(&msg, parent, 0, 0, PM_NOREMOVE)), TRUE},
        {CALL(msg.hwnd == child), true},
        {CALL(PeekMessageW(&msg, parent, WM_USER, WM_USER + 1, PM_NOREMOVE)), FALSE},
        {CALL(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE)), TRUE},
        {CALL(msg.message), WM_USER + 2},
        {CALL(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 1, PM_NOREMOVE)), FALSE},
        {CALL(PeekMessageW(&msg, HWND(-1), 0, 0, PM_NOREMOVE)), TRUE},
        {CALL(msg.message), WM_USER + 3},
    };
    conformance::checkAll(cases);
}

TEST_F(MessageConformance, PeekMessageTakesOnlyTheFlagsWindowsCEDocuments) {
    // Visible from the start, so a WM_PAINT is pending beside the posted message; the paint rows
    // need it.
    HWND hwnd = create({0, 0, 10, 10}, WS_POPUP | WS_VISIBLE);
    MSG msg{};
    PostMessageW(hwnd, WM_USER, 0, 0);
    // The first three peeks lack PM_REMOVE and leave WM_USER queued; the fourth takes it,
    // PM_NOYIELD or not, and the fifth finds none. If the desktop flag did filter, its row would
    // fetch the pending WM_PAINT instead of WM_USER. ValidateRect shares a row with the last peek
    // so that it runs in its turn, after the two peeks that must still see the paint.
    Case cases[] = {
        {CALL(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE | PM_NOYIELD)), TRUE},
        {CALL(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE)), TRUE},
        {CALL(PeekMessageW(&msg, nullptr, 0, 0, desktopOnlyPaintFlag)), TRUE, std::nullopt,
         "there are no PM_QS_ flags: the desktop's PM_QS_PAINT filters nothing"},
        {CALL(msg.message), WM_USER},
        {CALL(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE | PM_NOYIELD)), TRUE},
        {CALL(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)), FALSE},
        // WM_PAINT stays until the window is validated, PM_REMOVE or not.
        {CALL(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)), TRUE},
        {CALL(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)), TRUE},
        {CALL((ValidateRect(hwnd, nullptr),
               PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))),
         FALSE},
    };
    conformance::checkAll(cases);
}
