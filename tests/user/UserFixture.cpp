/*
 * Runs window tests on a test device: a recording window procedure writes each message to a log,
 * then lets an optional responder answer it before DefWindowProcW does. Tests create windows, call
 * pump to fetch and dispatch, and then query the log by window. The log and the responder are
 * globals shared by all fixtures in the process, so the constructor resets both before it
 * registers the recording class. The destructor takes things down in a fixed order: responder,
 * windows, classes, then leftover thread messages.
 */
#include "UserFixture.h"

#include "platform/user/DeviceInput.h"

#include <algorithm>
#include <map>

namespace wince::test {

namespace {

// One list for all recording windows, as a window procedure is a plain function with no way to the
// fixture. Entries keep the order of arrival, and the queries pick out a window by its handle.
std::vector<Received> log;
Responder responder;

LRESULT CALLBACK recordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before anyone answers, so a message sent while this one is handled comes after it:
    // WM_CLOSE stands before the WM_DESTROY it causes.
    log.push_back({hwnd, message, wParam, lParam});
    if (responder) {
        if (auto result = responder(hwnd, message, wParam, lParam)) {
            return *result;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

std::string messageName(UINT message) {
    static const std::map<UINT, std::string> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
    };
    auto found = names.find(message);
    if (found != names.end()) {
        return found->second;
    }
    // Private messages print as an offset, so WM_USER + 3 gives "WM_USER+3". Lower numbers that
    // are not in the table print in decimal, so 273 gives "message 273".
    if (message >= WM_USER) {
        return "WM_USER+" + std::to_string(message - WM_USER);
    }
    return "message " + std::to_string(message);
}

::testing::AssertionResult sameRect(const RECT& actual, const RECT& expected) {
    if (EqualRect(&actual, &expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{" << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom
           << "} instead of {" << expected.left << "," << expected.top << "," << expected.right
           << "," << expected.bottom << "}";
}

UserTest::UserTest(TestDeviceOptions options) : test(std::move(options)) {
    log.clear();
    responder = nullptr;
    registerClass(className, nullptr);
}

UserTest::~UserTest() {
    responder = nullptr; // it may reach into the test's own variables, gone by now
    // Two nulls match a top-level window of any class and title, so the loop ends when none is
    // left. This has to come before the classes go, because a class that still has windows cannot
    // be unregistered.
    while (HWND hwnd = FindWindowW(nullptr, nullptr)) {
        DestroyWindow(hwnd);
    }
    for (const auto& name : classNames_) {
        // The result is ignored: a test may have unregistered the class itself, or never
        // registered it.
        UnregisterClassW(name.c_str(), nullptr);
    }
    MSG msg;
    // The handle value -1 limits PeekMessageW to messages posted to the thread rather than to a
    // window.
    HWND threadMessagesOnly = reinterpret_cast<HWND>(-1);
    while (PeekMessageW(&msg, threadMessagesOnly, 0, 0, PM_REMOVE)) {
    }
}

WNDCLASSW UserTest::classNamed(LPCWSTR name, WNDPROC procedure) {
    // Keeps its own copy of the name, since the destructor needs it after the caller's string may
    // be gone.
    classNames_.emplace_back(name);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return windowClass;
}

void UserTest::registerClass(LPCWSTR name, HBRUSH background) {
    WNDCLASSW windowClass = classNamed(name, recordingProcedure);
    windowClass.hbrBackground = background;
    if (!RegisterClassW(&windowClass)) {
        ADD_FAILURE() << "cannot register a test class";
    }
}

HWND UserTest::create(RECT rect, DWORD style, DWORD exStyle, HWND parent, LPVOID createParams,
                      LPCWSTR windowClass) {
    // Takes a position and a size, while callers give edges: {10, 20, 110, 70} becomes 100 by 50
    // at (10, 20).
    HWND hwnd = CreateWindowExW(exStyle, windowClass, u"test", style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                nullptr, createParams);
    // Records a failure but still returns the null handle, so tests that expect creation to fail
    // call CreateWindowExW directly.
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

std::vector<std::string> UserTest::messagesTo(HWND hwnd, std::vector<UINT> ignored) const {
    std::vector<std::string> names;
    for (const Received& entry : log) {
        bool skip = std::find(ignored.begin(), ignored.end(), entry.message) != ignored.end();
        if (entry.hwnd == hwnd && !skip) {
            names.push_back(messageName(entry.message));
        }
    }
    return names;
}

std::vector<Received> UserTest::received(HWND hwnd, UINT message) const {
    std::vector<Received> matching;
    for (const Received& entry : log) {
        if (entry.hwnd == hwnd && entry.message == message) {
            matching.push_back(entry);
        }
    }
    return matching;
}

void UserTest::forget() {
    log.clear();
}

void UserTest::respond(Responder answer) {
    responder = std::move(answer);
}

void UserTest::touch(device::Touch kind, int x, int y) {
    wince::user::deviceInput().touch(kind, x, y);
}

void UserTest::closeSimulatorWindow() {
    wince::user::deviceInput().closeRequested();
}

std::vector<std::string> UserTest::pump(std::function<bool(const MSG&)> stop, int most) {
    std::vector<std::string> fetched;
    MSG msg;
    for (int i = 0; i < most; ++i) {
        BOOL result = GetMessageW(&msg, nullptr, 0, 0);
        fetched.push_back(messageName(msg.message));
        // GetMessageW returns 0 for WM_QUIT and -1 on error. The message that ends the loop is
        // already in the list but is not dispatched, so the window never sees it.
        if (result <= 0 || stop(msg)) {
            break;
        }
        DispatchMessageW(&msg);
    }
    return fetched;
}

} // namespace wince::test
