// A test device with a window class whose procedure records every message it receives.
#pragma once

#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wince::test {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Answers a message instead of the default procedure when it returns a value.
using Responder = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

std::string messageName(UINT message);
::testing::AssertionResult sameRect(const RECT& actual, const RECT& expected);

class UserTest : public ::testing::Test {
protected:
    explicit UserTest(TestDeviceOptions options = {});
    // What the test left goes with it, as it would with its process: windows, classes and
    // thread messages, so that the next test in the same process starts as a new one would.
    ~UserTest() override;

    // Another class whose windows record their messages too.
    void registerClass(LPCWSTR name, HBRUSH background);
    // A class to register with RegisterClassW; it goes when the test does.
    WNDCLASSW classNamed(LPCWSTR name, WNDPROC procedure = DefWindowProcW);
    HWND create(RECT rect, DWORD style = WS_POPUP, DWORD exStyle = 0, HWND parent = nullptr,
                LPVOID createParams = nullptr, LPCWSTR windowClass = className);
    HWND createFullScreen() { return create({0, 0, 480, 640}); }

    // Names of the messages a window received, in order, leaving out the ones in `ignored`.
    std::vector<std::string> messagesTo(HWND hwnd, std::vector<UINT> ignored = {}) const;
    std::vector<Received> received(HWND hwnd, UINT message) const;
    void forget();
    void respond(Responder responder);

    // Delivers a touch as the device does.
    void touch(device::Touch touch, int x, int y);
    void closeSimulatorWindow();

    // Fetches and dispatches messages until `stop` holds of one or the run ends; returns the
    // names of the messages fetched.
    std::vector<std::string> pump(std::function<bool(const MSG&)> stop, int most = 100);

    TestDevice test;
    static constexpr const char16_t* className = u"Recorder";

private:
    std::vector<std::u16string> classNames_;
};

} // namespace wince::test
