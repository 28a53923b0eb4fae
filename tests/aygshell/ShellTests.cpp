// The shell extensions: the input panel calls, full-screen requests and the power-off request.
#include <aygshell.h>
#include <windows.h>

#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>

using wince::test::TestDevice;
using wince::test::TestDeviceOptions;

namespace {

// The other fields stay zero, so a test that wants a bad field sets just that one.
SIPINFO sipInfoOfSize(DWORD size) {
    SIPINFO info{};
    info.cbSize = size;
    return info;
}

// The sizes 47 and 49 sit directly beside the accepted 48, so neither a smaller nor a larger
// structure passes, and 96 shows that a multiple does not either.
TEST(SipGetInfo, TakesOnlyItsOwnSize) {
    TestDevice device;
    struct Case {
        DWORD size;
        BOOL expected;
    } cases[] = {{0, FALSE}, {44, FALSE}, {47, FALSE}, {48, TRUE}, {49, FALSE}, {96, FALSE}};
    for (const auto& c : cases) {
        SIPINFO info = sipInfoOfSize(c.size);
        // The marker tells success from failure in the last error: a successful call must leave
        // 0xdeadbeef in place, a refused one must replace it.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SipGetInfo(&info), c.expected) << "cbSize " << c.size;
        EXPECT_EQ(GetLastError(), c.expected ? 0xdeadbeef : DWORD(ERROR_INVALID_PARAMETER))
            << "cbSize " << c.size;
    }
    EXPECT_FALSE(SipGetInfo(nullptr));
}

// The size is right here, so the refusal can come only from the non-zero dwImDataSize.
TEST(SipGetInfo, RefusesToHandOutInputMethodData) {
    TestDevice device;
    SIPINFO info = sipInfoOfSize(sizeof(SIPINFO));
    info.dwImDataSize = 16;
    EXPECT_FALSE(SipGetInfo(&info));
}

// On a 640 pixel high screen the 160 pixel panel starts at 480. Showing it cuts the visible
// desktop's bottom from 640 to 480; hiding it gives the space back. The panel's own rectangle and
// its docked flag are the same in both steps, so callers cannot tell from those whether it is
// shown.
TEST(SipShowIM, MovesThePanelInAndOutOfTheVisibleDesktop) {
    TestDevice device(TestDeviceOptions{.width = 480, .height = 640, .dpi = 192});
    struct Step {
        DWORD flags;
        bool shown;
        RECT visible;
    } steps[] = {
        {SIPF_ON, true, {0, 0, 480, 480}}, // 80 pixels at 96 DPI are 160 at 192
        {SIPF_OFF, false, {0, 0, 480, 640}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(SipShowIM(step.flags));
        SIPINFO info = sipInfoOfSize(sizeof(SIPINFO));
        ASSERT_TRUE(SipGetInfo(&info));
        EXPECT_EQ(bool(info.fdwFlags & SIPF_ON), step.shown);
        EXPECT_TRUE(info.fdwFlags & SIPF_DOCKED);
        EXPECT_EQ(info.rcVisibleDesktop.bottom, step.visible.bottom);
        EXPECT_EQ(info.rcVisibleDesktop.right, step.visible.right);
        EXPECT_EQ(info.rcVisibleDesktop.top, 0);
        EXPECT_EQ(info.rcSipRect.top, 480);
        EXPECT_EQ(info.rcSipRect.bottom, 640);
        EXPECT_EQ(info.rcSipRect.right, 480);
    }
    // SIPF_DOCKED is a state that SipGetInfo reports, not a request SipShowIM accepts. The last
    // error is cleared first so that the code checked below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(SipShowIM(SIPF_DOCKED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// After the turn the 240 by 320 screen is 320 by 240. At 96 DPI the panel is 80 pixels high, so
// its top is 240 - 80 = 160 and it spans the new width of 320.
TEST(SipGetInfo, FollowsTheScreenWhenItTurns) {
    TestDevice device(TestDeviceOptions{.width = 240, .height = 320, .dpi = 96});
    device.device().rotate();
    SIPINFO info = sipInfoOfSize(sizeof(SIPINFO));
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_EQ(info.rcSipRect.right, 320);
    EXPECT_EQ(info.rcSipRect.bottom, 240);
    EXPECT_EQ(info.rcSipRect.top, 160);
}

// The result of RegisterClassW is not checked because a test may call this twice: the second
// registration finds the class already there, and CreateWindowExW needs no more than that.
HWND makeWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ShellTest";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"ShellTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(SHFullScreen, TakesAWindowAndFlagsThatAgree) {
    TestDevice device;
    HWND window = makeWindow();
    ASSERT_NE(window, nullptr);
    // Destroying a real window leaves a handle that is not null but no longer names a window, a
    // different case from passing nullptr.
    HWND gone = makeWindow();
    DestroyWindow(gone);
    struct Case {
        const char* name;
        HWND hwnd;
        DWORD state;
        DWORD error; // 0: the call succeeds
    } cases[] = {
        {"hide the task bar and the input button", window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON,
         0},
        {"nothing to change", window, 0, 0},
        {"show and hide the task bar", window, SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR,
         ERROR_INVALID_PARAMETER},
        {"an unknown flag", window, 0x100, ERROR_INVALID_PARAMETER},
        {"no window", nullptr, SHFS_HIDETASKBAR, ERROR_INVALID_WINDOW_HANDLE},
        {"a destroyed window", gone, SHFS_HIDETASKBAR, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SHFullScreen(c.hwnd, c.state), c.error == 0) << c.name;
        // For a case with error 0 the marker must survive, so a success that still sets an error
        // fails the test.
        EXPECT_EQ(GetLastError(), c.error ? c.error : 0xdeadbeef) << c.name;
    }
    EXPECT_TRUE(SHInitExtraControls());
}

TEST(ShellPowerOffRequest, IsAygshellsOrdinal2011AndIsLoggedWithItsArguments) {
    TestDevice device;
    HMODULE aygshell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(aygshell, nullptr);
    using PowerOffRequest = BOOL(WINAPI*)(DWORD, DWORD);
    // A plain function pointer type in between, as callers of GetProcAddressW cast.
    auto request = reinterpret_cast<PowerOffRequest>(
        reinterpret_cast<void (*)()>(GetProcAddressW(aygshell, MAKEINTRESOURCE(2011))));
    // The ordinal must lead to this very function. The assertion also stops the test before the
    // call below if the lookup gave null or another address.
    ASSERT_EQ(request, &wince_ShellPowerOffRequest);
    EXPECT_TRUE(request(8, 0));
    // The single call must leave exactly one event, with both arguments in the order they were
    // passed.
    auto events = device.events("shell-power-off");
    ASSERT_EQ(events.size(), 1u);
    auto args = events[0].numbers("args");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], 8);
    EXPECT_EQ(args[1], 0);
}

} // namespace
