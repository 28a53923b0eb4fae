// Input from the device: touches, rotations and the simulator's window closing.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;
using wince::device::Touch;

namespace {

// One mouse message taken from the queue, with x and y relative to the client area of hwnd.
struct Delivered {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    int x, y;
};

// Takes every queued input message without dispatching it.
std::vector<Delivered> queuedInput() {
    std::vector<Delivered> delivered;
    MSG msg;
    // The range runs from WM_MOUSEMOVE through WM_LBUTTONDOWN to WM_LBUTTONUP, so paint requests
    // stay out of the result.
    while (PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_LBUTTONUP, PM_REMOVE)) {
        // The casts to short keep the sign: a low word of 0xFFF6 becomes -10, not 65526. Touches
        // left of or above their window need this.
        delivered.push_back({msg.hwnd, msg.message, msg.wParam, short(LOWORD(msg.lParam)),
                             short(HIWORD(msg.lParam))});
    }
    return delivered;
}

} // namespace

class Input : public UserTest {};

TEST_F(Input, ATouchGoesToTheTopMostShownWindowUnderThePoint) {
    HWND page = createFullScreen();
    HWND topmost = create({200, 0, 300, 100}, WS_POPUP, WS_EX_TOPMOST);
    HWND panel = create({100, 50, 300, 250});
    HWND child = create({10, 10, 60, 60}, WS_CHILD | WS_VISIBLE, 0, panel);
    // Created last and as large as the screen, but not shown, so it would take every touch if
    // visibility were ignored.
    HWND hidden = create({0, 0, 480, 640});
    for (HWND hwnd : {page, topmost, panel}) {
        ShowWindow(hwnd, SW_SHOW); // the panel ends up active, in front of the top-most one
    }
    // The points sit on both sides of the window edges, whose right and bottom are exclusive. The
    // top-most window ends at y 100, so 299,99 is its last pixel, and 299,100 falls to the panel
    // at 299-100=199, 100-50=50. The child starts at 110,60 on the screen, the panel's corner plus
    // its own offset of 10,10. At 250,60 the top-most window and the panel overlap, and the
    // top-most one wins although the panel was shown later.
    struct Case {
        int x, y;
        HWND target;
        int clientX, clientY;
    } cases[] = {
        {5, 5, page, 5, 5},         {479, 639, page, 479, 639}, {250, 60, topmost, 50, 60},
        {299, 99, topmost, 99, 99}, {299, 100, panel, 199, 50}, {100, 249, panel, 0, 199},
        {100, 250, page, 100, 250}, {110, 60, child, 0, 0},     {159, 109, child, 49, 49},
        {160, 110, panel, 60, 60},
    };
    for (const Case& c : cases) {
        touch(Touch::Down, c.x, c.y);
        touch(Touch::Up, c.x, c.y);
        auto delivered = queuedInput();
        // An assertion rather than an expectation, as the lines below index the result.
        ASSERT_EQ(delivered.size(), 2u);
        EXPECT_EQ(delivered[0].hwnd, c.target) << "at " << c.x << "," << c.y;
        EXPECT_EQ(delivered[0].x, c.clientX) << "at " << c.x << "," << c.y;
        EXPECT_EQ(delivered[0].y, c.clientY) << "at " << c.x << "," << c.y;
    }
    EXPECT_TRUE(received(hidden, WM_LBUTTONDOWN).empty());
}

TEST_F(Input, TheFingersWindowKeepsItsMovesAndRelease) {
    HWND page = createFullScreen();
    HWND box = create({100, 100, 200, 200});
    ShowWindow(page, SW_SHOW);
    ShowWindow(box, SW_SHOW);
    touch(Touch::Move, 150, 150); // no finger yet
    touch(Touch::Down, 150, 150);
    // This point is outside the box, which spans 100 to 200 both ways, yet the box gets it as
    // 250-100=150 and 90-100=-10, because the finger went down there.
    touch(Touch::Move, 250, 90);
    touch(Touch::Up, 250, 90);
    // The same point after the release goes to the page, since the box's hold on the finger has
    // ended.
    touch(Touch::Move, 250, 90);
    auto delivered = queuedInput();
    // The loop below runs to delivered.size(), so this also keeps it within the five expected
    // rows.
    ASSERT_EQ(delivered.size(), 5u);
    struct Expected {
        HWND hwnd;
        UINT message;
        WPARAM keys;
        int x, y;
    } expected[] = {
        {box, WM_MOUSEMOVE, 0, 50, 50},
        {box, WM_LBUTTONDOWN, MK_LBUTTON, 50, 50},
        {box, WM_MOUSEMOVE, MK_LBUTTON, 150, -10},
        {box, WM_LBUTTONUP, 0, 150, -10},
        {page, WM_MOUSEMOVE, 0, 250, 90},
    };
    for (size_t i = 0; i < delivered.size(); ++i) {
        EXPECT_EQ(delivered[i].hwnd, expected[i].hwnd) << i;
        EXPECT_EQ(messageName(delivered[i].message), messageName(expected[i].message)) << i;
        EXPECT_EQ(delivered[i].wParam, expected[i].keys) << i;
        EXPECT_EQ(delivered[i].x, expected[i].x) << i;
        EXPECT_EQ(delivered[i].y, expected[i].y) << i;
    }
}

TEST_F(Input, ScriptedTouchesArriveThroughGetMessage) {
    HWND page = createFullScreen();
    ShowWindow(page, SW_SHOW);
    test.script().tap(30, 40);
    auto fetched = pump([](const MSG& msg) { return msg.message == WM_LBUTTONUP; });
    // The page was not validated after it was shown, so its paint request is expected ahead of the
    // touch.
    EXPECT_THAT(fetched, ElementsAre("WM_PAINT", "WM_LBUTTONDOWN", "WM_LBUTTONUP"));
    EXPECT_EQ(test.now(), 50u);
}

TEST_F(Input, ForegroundWithTheLowBitBringsTheOwnedWindowsAlong) {
    HWND owner = createFullScreen();
    HWND owned = create({0, 0, 100, 100}, WS_POPUP, 0, owner);
    HWND other = create({0, 0, 100, 100});
    for (HWND hwnd : {owned, owner, other}) {
        ShowWindow(hwnd, SW_SHOW);
    }
    // Touches a point that lies in all three windows, so the receiver is the one in front. Both
    // messages are taken out, which leaves the queue ready for the next call.
    auto front = [&] {
        touch(Touch::Down, 50, 50);
        touch(Touch::Up, 50, 50);
        return queuedInput().at(0).hwnd;
    };
    ASSERT_EQ(front(), other);
    EXPECT_TRUE(SetForegroundWindow(owner));
    EXPECT_EQ(front(), owner) << "the owner alone";
    // Puts the other window in front again, so that the second call has something to change.
    ShowWindow(other, SW_SHOW);
    EXPECT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(owner) | 1)));
    // The owned window is now in front, while the owner itself is still the foreground and active
    // window.
    EXPECT_EQ(front(), owned);
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Input, ARotationResizesFullScreenWindowsAndTellsEveryWindow) {
    HWND page = createFullScreen();
    HWND box = create({10, 10, 110, 110});
    ShowWindow(page, SW_SHOW);
    ShowWindow(box, SW_SHOWNA);
    // Both update regions are emptied here, so the ones found at the end come from the rotation.
    ValidateRect(page, nullptr);
    ValidateRect(box, nullptr);
    forget();
    WINDOWPOS position{};
    respond([&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd == page && message == WM_WINDOWPOSCHANGED) {
            // Copied here because the pointer in lParam is valid only while the message is
            // handled. Returning nothing leaves the message to its usual handling.
            position = *reinterpret_cast<const WINDOWPOS*>(lParam);
        }
        return std::nullopt;
    });
    test.device().rotate();
    MSG msg;
    // Looking at the queue gives the thread the chance to receive what the rotation sends;
    // PM_NOREMOVE leaves queued messages in place.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);

    EXPECT_THAT(messagesTo(page), ElementsAre("WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED",
                                              "WM_SIZE", "WM_SETTINGCHANGE"));
    EXPECT_EQ(position.hwnd, page);
    EXPECT_EQ(position.cx, 640);
    EXPECT_EQ(position.cy, 480);
    EXPECT_EQ(received(page, WM_SIZE)[0].lParam, MAKELPARAM(640, 480));
    EXPECT_EQ(received(page, WM_SETTINGCHANGE)[0].wParam, WPARAM(SETTINGCHANGE_RESET));
    RECT client;
    GetClientRect(page, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);

    EXPECT_THAT(messagesTo(box), ElementsAre("WM_SETTINGCHANGE"));
    RECT boxRect;
    GetWindowRect(box, &boxRect);
    EXPECT_EQ(boxRect.right, 110) << "a window that did not fill the screen keeps its size";

    RECT update;
    EXPECT_TRUE(GetUpdateRect(page, &update, FALSE));
    EXPECT_EQ(update.right, 640);
    // The box must be redrawn too, even though its size did not change.
    EXPECT_TRUE(GetUpdateRect(box, &update, FALSE));
}

TEST_F(Input, TouchesOfANewlyAttachedDeviceStillArrive) {
    HWND page = createFullScreen();
    ShowWindow(page, SW_SHOW);
    // Without this a WM_PAINT would be due as well, and the list expected below has only the touch
    // messages.
    ValidateRect(page, nullptr);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the first device has its sink now
    TestDevice second;
    second.script().tap(10, 20);
    auto fetched = pump([](const MSG& msg) { return msg.message == WM_LBUTTONUP; });
    EXPECT_THAT(fetched, ElementsAre("WM_LBUTTONDOWN", "WM_LBUTTONUP"));
}

TEST_F(Input, ClosingTheSimulatorsWindowEndsTheRun) {
    closeSimulatorWindow();
    MSG msg;
    // GetMessageW returns zero only for WM_QUIT; an error would be -1 and fail this check.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_TRUE(test.events("idle-end").empty()) << "ended by the close, not by idling";
}
