// Window timers on the device clock.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;

namespace {

// Written as the last error before a call that should fail, so that the code read afterwards must
// come from that call and not from an earlier one.
constexpr DWORD sentinel = 0xdeadbeef;

// Pairs of firing time and timer id. It is a global because a timer procedure gets no context
// pointer through which it could reach the fixture.
std::vector<std::pair<DWORD, UINT_PTR>> procedureCalls;

void CALLBACK recordTimer(HWND, UINT, UINT_PTR id, DWORD time) {
    procedureCalls.push_back({time, id});
}

} // namespace

class Timers : public UserTest {
protected:
    // The list outlives a single test, so without this a test could see calls recorded by the one
    // before it.
    Timers() { procedureCalls.clear(); }

    // The device times at which WM_TIMER of `id` is fetched while the script runs.
    std::vector<uint32_t> firings(HWND hwnd, UINT_PTR id) {
        std::vector<uint32_t> times;
        pump(
            [&](const MSG& msg) {
                if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == id) {
                    times.push_back(msg.time);
                }
                // Collects and never stops the pump, which therefore runs until GetMessageW
                // returns 0 or less, or until 100000 messages. The scripts kill their timer so
                // that the list stays finite.
                return false;
            },
            100000);
        return times;
    }
};

TEST_F(Timers, A25MsTimerFires40TimesInOneSecondOfScript) {
    HWND hwnd = createFullScreen();
    // Starts at -1 so that a script step that never ran cannot pass for a count of zero.
    int count = -1;
    int fired = 0;
    respond([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        fired += message == WM_TIMER;
        return std::nullopt;
    });
    SetTimer(hwnd, 1, 25, nullptr);
    test.script().wait(1000).call([&] {
        // Copied at 1000 ms: 1000 / 25 = 40, which includes the firing due at 1000 ms itself,
        // dispatched before this step.
        count = fired;
        PostQuitMessage(0);
    });
    pump([](const MSG& msg) { return msg.message == WM_QUIT; }, 1000);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(test.now(), 1000u);
}

TEST_F(Timers, SettingTheSameIdAgainRestartsTheTimer) {
    HWND hwnd = createFullScreen();
    SetTimer(hwnd, 2, 100, nullptr);
    // The second setting at 50 ms drops the firing due at 100 and starts a new period: 150, then
    // 250. The waits add up, so the kill comes at 50 + 200 = 250, just after the last firing.
    test.script().wait(50).call([&] { SetTimer(hwnd, 2, 100, nullptr); }).wait(200).call([&] {
        KillTimer(hwnd, 2);
    });
    EXPECT_THAT(firings(hwnd, 2), ElementsAre(150u, 250u));
}

TEST_F(Timers, ALateTimerFiresOnce) {
    HWND hwnd = createFullScreen();
    SetTimer(hwnd, 3, 25, nullptr);
    // The clock passes 25, 50, 75 and 100 with nothing fetched. One firing at 110 stands for all
    // of them, and the next period counts from there: 110 + 25 = 135.
    test.advanceClock(110);
    test.script().wait(40).call([&] { KillTimer(hwnd, 3); });
    EXPECT_THAT(firings(hwnd, 3), ElementsAre(110u, 135u));
}

TEST_F(Timers, PeriodsShorterThanTheMinimumAreLengthened) {
    HWND hwnd = createFullScreen();
    // A period of 0 runs as one of 10 ms, hence 10, 20 and 30.
    SetTimer(hwnd, 4, 0, nullptr);
    test.script().wait(30).call([&] { KillTimer(hwnd, 4); });
    EXPECT_THAT(firings(hwnd, 4), ElementsAre(10u, 20u, 30u));
}

TEST_F(Timers, KilledTimersStop) {
    HWND hwnd = createFullScreen();
    SetTimer(hwnd, 5, 10, nullptr);
    EXPECT_TRUE(KillTimer(hwnd, 5));
    EXPECT_FALSE(KillTimer(hwnd, 5));
    // Five periods go by, so a timer that survived the kill would leave a WM_TIMER for
    // PeekMessageW to find.
    test.advanceClock(50);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, TimersOfADeadWindowAreRefused) {
    HWND dead = createFullScreen();
    DestroyWindow(dead);
    SetLastError(sentinel);
    EXPECT_EQ(SetTimer(dead, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(sentinel);
    EXPECT_FALSE(KillTimer(dead, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Timers, DispatchingCallsTheTimerProcedure) {
    HWND hwnd = createFullScreen();
    SetTimer(hwnd, 6, 20, recordTimer);
    // Without a window the system chooses the id, so the returned value is the one to kill and to
    // compare with.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 30, recordTimer);
    // Not due before the kill at 30 ms; it is here to show that two thread timers get different
    // ids.
    UINT_PTR otherThreadTimer = SetTimer(nullptr, 0, 1000, recordTimer);
    EXPECT_NE(threadTimer, otherThreadTimer);
    test.script().wait(30).call([&] {
        KillTimer(hwnd, 6);
        KillTimer(nullptr, threadTimer);
        KillTimer(nullptr, otherThreadTimer);
    });
    pump([](const MSG&) { return false; });
    EXPECT_THAT(procedureCalls, ElementsAre(std::pair<DWORD, UINT_PTR>{20, 6},
                                            std::pair<DWORD, UINT_PTR>{30, threadTimer}));
    EXPECT_TRUE(received(hwnd, WM_TIMER).empty()) << "the procedure stands in for the window's";
}

TEST_F(Timers, AForgedTimerProcedureIsNeverCalled) {
    HWND hwnd = createFullScreen();
    SetTimer(hwnd, 7, 20, nullptr);
    // Carries a procedure in lParam although timer 7 was set with none. Dispatching has to compare
    // it with the timer's own record instead of calling whatever the message names.
    MSG forged{hwnd, WM_TIMER, 7, reinterpret_cast<LPARAM>(recordTimer), 0, {0, 0}};
    DispatchMessageW(&forged);
    EXPECT_TRUE(procedureCalls.empty());
    EXPECT_EQ(received(hwnd, WM_TIMER).size(), 1u) << "it reaches the window instead";
}
