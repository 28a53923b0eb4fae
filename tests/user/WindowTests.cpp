// Classes and windows: registration, creation, destruction, window data, showing and stacking.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Overwrites the last error before a call under test, so that a call that fails without setting an
// error shows up as this value.
constexpr DWORD sentinel = 0xdeadbeef;

WNDCLASSW classNamed(LPCWSTR name, WNDPROC procedure = DefWindowProcW) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return windowClass;
}

} // namespace

class Windows : public UserTest {};

TEST_F(Windows, RegisteringANameTwiceFailsWhateverItsCase) {
    // The fixture has already registered "Recorder", so this is a second registration that differs
    // only in case.
    WNDCLASSW again = classNamed(u"RECORDER");
    SetLastError(sentinel);
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    // A different name still registers after the failure. The fixture notes it and unregisters it
    // when the test ends.
    WNDCLASSW other = classNamed(u"Other");
    EXPECT_NE(RegisterClassW(&other), 0);
}

TEST_F(Windows, AClassWithWindowsCannotBeUnregistered) {
    HWND hwnd = create({0, 0, 10, 10});
    // The window from the line above is what blocks the class; once it is destroyed the same
    // request succeeds.
    SetLastError(sentinel);
    EXPECT_FALSE(UnregisterClassW(className, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));

    DestroyWindow(hwnd);
    // Spelled in lower case to show that unregistering ignores case just as registering does.
    EXPECT_TRUE(UnregisterClassW(u"recorder", nullptr));
    SetLastError(sentinel);
    EXPECT_FALSE(UnregisterClassW(className, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    SetLastError(sentinel);
    // Called directly because create() would report the expected null as a failure.
    EXPECT_EQ(CreateWindowExW(0, className, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, ACreatedWindowIsFoundByItsAtomToo) {
    WNDCLASSW other = classNamed(u"ByAtom");
    ATOM atom = RegisterClassW(&other);
    // The atom travels in the low word of the class name pointer, so no string is read from it.
    HWND hwnd = CreateWindowExW(0, MAKEINTRESOURCEW(atom), u"title", WS_POPUP, 0, 0, 5, 5, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    // A null argument to FindWindowW matches anything, and class and title compare without regard
    // to case. When both are given both must match, so the last search finds nothing.
    EXPECT_EQ(FindWindowW(u"byatom", nullptr), hwnd);
    EXPECT_EQ(FindWindowW(nullptr, u"TITLE"), hwnd);
    EXPECT_EQ(FindWindowW(u"ByAtom", u"other title"), nullptr);
}

TEST_F(Windows, WmCreateCarriesTheCreateParamsAndTheGeometry) {
    int payload = 42;
    CREATESTRUCTW seen{};
    respond([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // Copies the structure, because lParam points to it only while WM_CREATE is being
            // handled.
            seen = *reinterpret_cast<CREATESTRUCTW*>(lParam);
        }
        return std::nullopt;
    });
    // The edges turn into a size on the way: 110 - 10 = 100 and 70 - 20 = 50. The payload's
    // address must arrive unchanged.
    create({10, 20, 110, 70}, WS_POPUP, WS_EX_TOPMOST, nullptr, &payload);
    EXPECT_EQ(seen.lpCreateParams, &payload);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 100);
    EXPECT_EQ(seen.cy, 50);
    EXPECT_EQ(DWORD(seen.style), DWORD(WS_POPUP));
    EXPECT_EQ(seen.dwExStyle, DWORD(WS_EX_TOPMOST));
}

TEST_F(Windows, ReturningMinusOneFromWmCreateFailsTheCreation) {
    respond([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Refuses WM_CREATE alone; other messages go on to the default procedure.
        return message == WM_CREATE ? std::optional<LRESULT>(-1) : std::nullopt;
    });
    // WS_VISIBLE asks for the window to be shown at once, so the check for no active window proves
    // that creation stopped before that step.
    HWND hwnd = CreateWindowExW(0, className, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Unregistering works only when no window of the class is left, so it shows that the half-made
    // window was removed entirely.
    EXPECT_TRUE(UnregisterClassW(className, nullptr)) << "the failed window still counts";
}

TEST_F(Windows, WmCloseThroughTheDefaultProcedureDestroysTheWindow) {
    HWND hwnd = createFullScreen();
    // Set so that the end of the test can show that destroying the window also removes its timers.
    SetTimer(hwnd, 7, 25, nullptr);
    // Goes straight to the procedure without a queue. DefWindowProcW answers WM_CLOSE by
    // destroying the window, so WM_DESTROY is logged before this call returns.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_THAT(messagesTo(hwnd),
                ElementsAre("WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_CLOSE", "WM_DESTROY"));
    EXPECT_FALSE(IsWindow(hwnd));

    // Four periods of 25 ms pass, enough for a surviving timer to leave a message.
    test.advanceClock(100);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "its timer died with it";
    SetLastError(sentinel);
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, DestroyingAWindowDestroysItsChildrenAndOwnedWindows) {
    HWND parent = createFullScreen();
    HWND child = create({0, 0, 10, 10}, WS_CHILD, 0, parent);
    // Differs from the child in its style: with WS_POPUP the parent argument names an owner, not a
    // parent. Both kinds must go with the window.
    HWND owned = create({0, 0, 10, 10}, WS_POPUP, 0, parent);
    // Drops the creation messages, so that the lists below hold only what the destruction sends.
    forget();
    DestroyWindow(parent);
    EXPECT_THAT(messagesTo(parent), ElementsAre("WM_DESTROY"));
    EXPECT_THAT(messagesTo(child), ElementsAre("WM_DESTROY"));
    EXPECT_THAT(messagesTo(owned), ElementsAre("WM_DESTROY"));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Windows, AChildNeedsAParent) {
    SetLastError(sentinel);
    EXPECT_EQ(CreateWindowExW(0, className, nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(Windows, DefaultPositionAndSizeFillTheScreen) {
    // All four values are left to the system, which gives the window the whole 480 by 640 screen.
    HWND hwnd = CreateWindowExW(0, className, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right, 480);
    EXPECT_EQ(rect.bottom, 640);
}

TEST_F(Windows, ChildRectanglesAreRelativeToTheParent) {
    HWND parent = create({100, 50, 300, 250});
    HWND child = create({10, 20, 40, 60}, WS_CHILD, 0, parent);
    RECT window, client;
    // GetWindowRect answers in screen coordinates: left 100 + 10 = 110, top 50 + 20 = 70, right
    // 110 + 30 = 140, bottom 70 + 40 = 110. GetClientRect starts at zero, so its right and bottom
    // are the width and height.
    GetWindowRect(child, &window);
    GetClientRect(child, &client);
    EXPECT_EQ(window.left, 110);
    EXPECT_EQ(window.top, 70);
    EXPECT_EQ(window.right, 140);
    EXPECT_EQ(window.bottom, 110);
    EXPECT_EQ(client.right, 30);
    EXPECT_EQ(client.bottom, 40);
}

TEST_F(Windows, WindowDataRoundTripsAtEachIndex) {
    WNDCLASSW extra = classNamed(u"Extra");
    // Room for two values of 8 bytes, at offsets 0 and 8, as the last two cases use them.
    extra.cbWndExtra = 16;
    RegisterClassW(&extra);
    HWND hwnd = CreateWindowExW(0, u"Extra", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    // Needs more than 32 bits, so a value cut to a LONG on its way would not compare equal.
    const LONG_PTR wide = LONG_PTR(0x123456789abcLL);
    struct Case {
        int index;
        LONG_PTR value;
    } cases[] = {
        {GWLP_USERDATA, wide},
        {GWL_STYLE, LONG_PTR(WS_POPUP | WS_BORDER)},
        {GWL_EXSTYLE, WS_EX_TOOLWINDOW},
        {GWLP_ID, 77},
        {0, wide},
        {8, -5},
    };
    for (const Case& c : cases) {
        // Each value stays in place after its case; the checks below the loop rely on what was
        // stored at GWL_USERDATA and at 8.
        SetWindowLongPtrW(hwnd, c.index, c.value);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, c.index), c.value) << "index " << c.index;
    }
    // The previous value is the one from the first case, cut to its low 32 bits: 0x123456789abc
    // comes back as 0x56789abc.
    EXPECT_EQ(SetWindowLongW(hwnd, GWL_USERDATA, 9), LONG(wide)) << "returns the previous value";
    // As 64 bits, -5 is 0xfffffffffffffffb. With the low half stored first, offset 8 reads
    // 0xfffffffb, which is -5, and offset 12 reads 0xffffffff, which is -1.
    EXPECT_EQ(GetWindowLongW(hwnd, 8), -5) << "the low half of the value at 8";
    EXPECT_EQ(GetWindowLongW(hwnd, 12), -1) << "its sign-extended high half";
}

TEST_F(Windows, WindowDataFailures) {
    HWND hwnd = create({0, 0, 1, 1});
    HWND dead = create({0, 0, 1, 1});
    DestroyWindow(dead);
    struct Case {
        HWND hwnd;
        int index;
        DWORD error;
    } cases[] = {
        {hwnd, 0, ERROR_INVALID_INDEX}, // the class has no extra bytes
        {hwnd, -100, ERROR_INVALID_INDEX},
        {dead, GWLP_USERDATA, ERROR_INVALID_WINDOW_HANDLE},
        {nullptr, GWL_STYLE, ERROR_INVALID_WINDOW_HANDLE},
    };
    // Zero is also a value a window may hold, so the last error is what tells a failure apart.
    // Reading and writing must fail with the same code.
    for (const Case& c : cases) {
        SetLastError(sentinel);
        EXPECT_EQ(GetWindowLongPtrW(c.hwnd, c.index), 0);
        EXPECT_EQ(GetLastError(), c.error) << "index " << c.index;
        SetLastError(sentinel);
        EXPECT_EQ(SetWindowLongPtrW(c.hwnd, c.index, 1), 0);
        EXPECT_EQ(GetLastError(), c.error) << "index " << c.index;
    }
    SetLastError(sentinel);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_WNDPROC), 0) << "a procedure does not fit a LONG";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

namespace {

int replacedCalls = 0;

LRESULT CALLBACK replacement(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++replacedCalls;
    // Answers 5 so that the result of SendMessageW shows which procedure ran.
    return message == WM_USER ? 5 : DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(Windows, AReplacedProcedureReceivesTheMessages) {
    HWND hwnd = create({0, 0, 1, 1});
    auto previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement));
    EXPECT_NE(previous, 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 5);
    EXPECT_EQ(replacedCalls, 1);
    // The log stops at the creation messages, because the replacement does not write to it.
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_CREATE", "WM_SIZE", "WM_MOVE"));
}

TEST_F(Windows, ShowingActivatesAndFocuses) {
    HWND first = createFullScreen();
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(first, SW_SHOWNORMAL)) << "was hidden";
    // Activation and focus are nested: both arrive after the position is about to change and
    // before it is reported as changed.
    EXPECT_THAT(messagesTo(first, {WM_CREATE, WM_SIZE, WM_MOVE}),
                ElementsAre("WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATE", "WM_SETFOCUS",
                            "WM_WINDOWPOSCHANGED"));
    // The low word of wParam holds the activation state; the high word is a separate flag for a
    // minimized window.
    EXPECT_EQ(LOWORD(received(first, WM_ACTIVATE)[0].wParam), WA_ACTIVE);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(GetFocus(), first);

    HWND second = create({0, 0, 100, 100});
    forget();
    ShowWindow(second, SW_SHOW);
    // The window that loses out is deactivated first and then loses the focus. The lParam of its
    // WM_ACTIVATE names the window that takes over.
    EXPECT_THAT(messagesTo(first), ElementsAre("WM_ACTIVATE", "WM_KILLFOCUS"));
    EXPECT_EQ(LOWORD(received(first, WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(HWND(received(first, WM_ACTIVATE)[0].lParam), second);
    EXPECT_THAT(messagesTo(second),
                ElementsAre("WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATE", "WM_SETFOCUS",
                            "WM_WINDOWPOSCHANGED"));
    EXPECT_EQ(GetFocus(), second);

    forget();
    // Hiding the active window hands activation and focus to the one below it, so the test needs
    // the first window still visible.
    EXPECT_TRUE(ShowWindow(second, SW_HIDE)) << "was visible";
    EXPECT_EQ(GetActiveWindow(), first) << "the next window takes over";
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(Windows, ShowingWithoutActivationLeavesTheActiveWindow) {
    HWND first = createFullScreen();
    ShowWindow(first, SW_SHOW);
    HWND second = create({0, 0, 10, 10});
    forget();
    // SW_SHOWNA shows the window where it is without activating it, so WM_ACTIVATE and WM_SETFOCUS
    // are absent and the first window hears nothing.
    ShowWindow(second, SW_SHOWNA);
    EXPECT_THAT(messagesTo(second),
                ElementsAre("WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_THAT(messagesTo(first), IsEmpty());
}

TEST_F(Windows, FocusingAnActiveWindowAgainSendsNothing) {
    HWND hwnd = createFullScreen();
    ShowWindow(hwnd, SW_SHOW);
    forget();
    // SetFocus returns the window that had the focus before, which here is the same one.
    EXPECT_EQ(SetFocus(hwnd), hwnd);
    SetForegroundWindow(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_THAT(messagesTo(hwnd), IsEmpty());
}

TEST_F(Windows, MovingAWindowReportsItsNewPlace) {
    HWND hwnd = create({0, 0, 100, 100});
    forget();
    EXPECT_TRUE(MoveWindow(hwnd, 10, 20, 200, 50, TRUE));
    EXPECT_THAT(messagesTo(hwnd),
                ElementsAre("WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_SIZE", "WM_MOVE"));
    // The low word is the width and the high word the height; for WM_MOVE they are x and y. The
    // bottom edge below is 20 + 50 = 70.
    EXPECT_EQ(received(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(200, 50));
    EXPECT_EQ(received(hwnd, WM_MOVE)[0].lParam, MAKELPARAM(10, 20));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 70);

    forget();
    // With neither move nor size the zeros are ignored. The two position messages still come, but
    // WM_SIZE and WM_MOVE do not.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_THAT(messagesTo(hwnd), ElementsAre("WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"));
}

TEST_F(Windows, IconsAndCursors) {
    // A module handle that is not null, so that the cases can compare loading from a module with
    // loading from the system.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    struct Case {
        const char* what;
        HICON handle;
        bool found;
    } cases[] = {
        {"system icon", LoadIconW(nullptr, IDI_APPLICATION), true},
        {"module icon 0", LoadIconW(instance, nullptr), false},
        {"module icon", LoadIconW(instance, IDI_APPLICATION), false},
        {"arrow", LoadCursorW(instance, IDC_ARROW), true},
        {"arrow without module", LoadCursorW(nullptr, IDC_ARROW), true},
        {"unknown cursor", LoadCursorW(nullptr, MAKEINTRESOURCEW(5)), false},
    };
    // The handles were loaded while the table was being built; the loop only checks which of them
    // are null.
    for (const Case& c : cases) {
        EXPECT_EQ(c.handle != nullptr, c.found) << c.what;
    }
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadCursorW(instance, IDC_ARROW));
    SetLastError(sentinel);
    // Repeats one of the failing loads, since the calls in the table ran before the sentinel was
    // set.
    LoadIconW(instance, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Windows, ScreenMetricsComeFromTheDevice) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    // Width and height swap at once for later queries, with no window involved.
    test.device().rotate();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 64) << "twice the 96 DPI size at 192 DPI";
}
