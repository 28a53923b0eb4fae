// The message queue: the order of message kinds, thread messages, peeking, filters, the end of
// a run, sending and dispatching.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;
using wince::device::Touch;

namespace {

// Fills the queue with posts, touches, timers and quit requests, then fetches or peeks and checks
// what comes out and what stays behind. Posts to windows and to the thread share one order and
// come before WM_QUIT, which in turn precedes input, paint and timers. Where a timer has to be
// due, the test moves the clock itself. The sentinel is stored as the last error before a call
// that must fail, so that the check sees the code this call set and not an older one.
constexpr DWORD sentinel = 0xdeadbeef;

} // namespace

class MessageQueue : public UserTest {};

TEST_F(MessageQueue, HandsOutEachKindOfMessageInThePlatformsOrder) {
    HWND hwnd = createFullScreen();
    ShowWindow(hwnd, SW_SHOW); // leaves its whole client area to paint
    SetTimer(hwnd, 1, 10, nullptr);
    // Makes the 10 ms timer due before the first fetch, so that it comes last by its rank and not
    // because it was late.
    test.advanceClock(10);
    // Arrives before all the posts, yet is fetched after them and after WM_QUIT.
    touch(Touch::Down, 5, 5);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
    PostMessageW(hwnd, WM_USER + 3, 0, 0);
    PostQuitMessage(0);

    std::vector<std::string> order;
    MSG msg;
    // Goes on past WM_QUIT, for which GetMessageW returns 0; the count of seven ends the loop.
    while (order.size() < 7 && GetMessageW(&msg, nullptr, 0, 0) >= 0) {
        order.push_back(messageName(msg.message));
        // The paint has to be dispatched so that the window validates. Otherwise WM_PAINT would be
        // handed out again and WM_TIMER, which ranks below it, would not get its turn.
        DispatchMessageW(&msg);
    }
    EXPECT_THAT(order, ElementsAre("WM_USER+1", "WM_USER+2", "WM_USER+3", "WM_QUIT",
                                   "WM_LBUTTONDOWN", "WM_PAINT", "WM_TIMER"));
}

TEST_F(MessageQueue, AStartCommandPostedAfterInputArrivedIsFetchedFirst) {
    HWND hwnd = createFullScreen();
    ShowWindow(hwnd, SW_SHOW);
    touch(Touch::Down, 100, 100);
    touch(Touch::Up, 100, 100);
    // Two touches and the window's paint are already waiting, but a post outranks both.
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(MessageQueue, ThreadMessagesHaveNoWindowAndKeepTheirParameters) {
    int element = 0;
    // A pointer travels in lParam, so its full width has to survive the queue.
    ASSERT_TRUE(
        PostThreadMessageW(GetCurrentThreadId(), WM_USER, 1, reinterpret_cast<LPARAM>(&element)));
    // A post to a null window goes to the calling thread's own queue, just as PostThreadMessageW
    // does.
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER, 2, 3));
    MSG first, second;
    ASSERT_TRUE(GetMessageW(&first, nullptr, 0, 0));
    ASSERT_TRUE(GetMessageW(&second, nullptr, 0, 0));
    EXPECT_EQ(first.hwnd, nullptr);
    EXPECT_EQ(first.wParam, 1u);
    EXPECT_EQ(first.lParam, reinterpret_cast<LPARAM>(&element));
    EXPECT_EQ(second.hwnd, nullptr);
    EXPECT_EQ(second.wParam, 2u);
    EXPECT_EQ(DispatchMessageW(&first), 0) << "a thread message reaches no procedure";
}

TEST_F(MessageQueue, ThreadIdentifiersOtherThanTheProgramsAreRefused) {
    for (DWORD thread : {DWORD(0), GetCurrentThreadId() + 1}) {
        SetLastError(sentinel);
        EXPECT_FALSE(PostThreadMessageW(thread, WM_USER, 1, 0)) << "thread " << thread;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_THREAD_ID)) << "thread " << thread;
    }
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "nothing was queued";
}

TEST_F(MessageQueue, PeekingLeavesOrTakesTheMessageAndNeverWaits) {
    HWND hwnd = createFullScreen();
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    SetTimer(hwnd, 1, 500, nullptr);
    // The timer is due at 500 and the clock stands at 0, so a peek that waited would find it and
    // move the time.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(test.now(), 0u) << "peeking does not move time on";

    PostMessageW(hwnd, WM_USER, 7, 0);
    // The first peek leaves the message, so the second still finds it and takes it; the third
    // comes up empty.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, FiltersByWindowAndRange) {
    HWND a = createFullScreen();
    HWND b = createFullScreen();
    HWND child = create({0, 0, 5, 5}, WS_CHILD, 0, b);
    // Posted first and fetched last: the window, thread and range filters below each have to pass
    // over it, and it is left for the unfiltered GetMessageW.
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(child, WM_USER + 2, 0, 0);
    PostMessageW(nullptr, WM_USER + 3, 0, 0);
    PostMessageW(b, WM_USER + 9, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2)) << "a window's filter takes its children's too";
    ASSERT_TRUE(PeekMessageW(&msg, HWND(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 3)) << "-1 asks for thread messages";
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 9));
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));

    DestroyWindow(a);
    SetLastError(sentinel);
    // An error is -1 and not 0, so a loop that merely tests for nonzero would run on.
    EXPECT_EQ(GetMessageW(&msg, a, 0, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageQueue, TheEndOfTheRunReadsAsWmQuit) {
    // Nothing but 30 ms of waiting is scripted, so the run ends by itself, without a
    // PostQuitMessage.
    test.script().wait(30);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(test.events("idle-end").size(), 1u);
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0)) << "and stays over";
}

TEST_F(MessageQueue, WmQuitCarriesTheExitCodeOnce) {
    PostQuitMessage(3);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    // A quit that was asked for is gone once fetched, unlike the end of the run, which is reported
    // again.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, SendingCallsTheProcedureAtOnce) {
    HWND hwnd = createFullScreen();
    respond([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Doubling 21 to 42 shows that the procedure's own result comes back through SendMessageW,
        // with no message loop running.
        return message == WM_USER ? std::optional<LRESULT>(LRESULT(wParam) * 2) : std::nullopt;
    });
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 21, 0), 42);
    DestroyWindow(hwnd);
    SetLastError(sentinel);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 21, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageQueue, MessagesForADestroyedWindowAreDropped) {
    HWND hwnd = createFullScreen();
    PostMessageW(hwnd, WM_USER, 0, 0);
    DestroyWindow(hwnd);
    MSG msg;
    // The post was accepted while the window lived; destroying the window is what drops it.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    SetLastError(sentinel);
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageQueue, AFullQueueRefusesMorePosts) {
    // The queue holds 10000 posts: those numbered 0 to 9999 go in, and the next is refused with a
    // quota error.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, WPARAM(i), 0)) << i;
    }
    SetLastError(sentinel);
    EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_QUOTA));
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 0u) << "what was queued is kept";
}
