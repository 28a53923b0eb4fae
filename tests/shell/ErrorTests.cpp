// Error boxes: counted, at most three shown, the fourth error or any fatal one ends the program
// with exit code 1; the screen DC is given back before a box goes up.
#include "TestApplication.h"
#include "platform/base/Unicode.h"
#include "display/Drawing.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imaging.h>
#include <windows.h>

#include <cstdio>
#include <string>

using namespace toolkit_test;
using testing::ElementsAre;
using wince::test::TestDevice;

namespace {

// The tests raise errors on a test device that records every message box as an event, then compare
// captions, texts and the exit code. Errors that end the program run inside EXPECT_EXIT, in a
// child process, and the parent reads the boxes from the device afterwards. The error count, the
// drawing flag and the primary surface live in the global toolkit state, so a child's changes to
// them do not reach the parent. The tests of the screen DC first take one through beginPaint and
// then check that showError gave it back.
std::vector<std::string> boxCaptions(const TestDevice& device) {
    std::vector<std::string> captions;
    for (const auto& box : device.events("messagebox")) {
        captions.push_back(box.text("caption"));
    }
    return captions;
}

// Written from inside a death test, so that the parent sees how far the child got.
void mark(const char* text) {
    // EXPECT_EXIT matches its pattern against the child's stderr, so progress has to be written
    // there.
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
}

// A plain window and a primary surface record, enough for beginPaint to take the screen DC.
class HeldScreenDC {
public:
    HeldScreenDC() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"ErrorTests";
        RegisterClassW(&windowClass);
        toolkit.window = CreateWindowExW(0, u"ErrorTests", u"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                         nullptr, nullptr, nullptr);
        // The toolkit keeps a pointer into this object, which must therefore outlive every use of
        // the surface.
        toolkit.primarySurface = &primary_;
        beginPaint();
        // A separate copy of the handle, because the release sets primary_.hdc to null and the
        // tests still have to ask whether the DC exists.
        held = primary_.hdc;
    }
    HDC held = nullptr;

private:
    Surface primary_;
};

// Global because an atexit handler takes no arguments.
HDC dcHeldByTheDyingProgram = nullptr;

// Both conditions are needed: a cleared pointer alone could hide a DC that was never released, and
// a released DC could leave a stale pointer behind. GetObjectType returns 0 for a handle that is
// no longer valid.
void reportWhetherTheDCWasReleased() {
    bool released =
        toolkit.primarySurface->hdc == nullptr && GetObjectType(dcHeldByTheDyingProgram) == 0;
    mark(released ? "screen DC released" : "screen DC still held");
}

} // namespace

TEST(ErrorBoxes, ThreeAreShownAndTheFourthErrorEndsTheProgramWithoutABox) {
    TestDevice device;
    // The pattern is anchored at the end, so the child's last output must be the mark after the
    // third error. A fourth call that returned would add another line and break the match.
    EXPECT_EXIT(
        {
            showError(u"first", u"one", false);
            showError(u"second", u"two", false);
            showError(u"third", u"three", false);
            if (toolkit.drawingEnabled) {
                mark("goes on after three");
            }
            showError(u"fourth", u"four", false);
            mark("went on after four");
        },
        testing::ExitedWithCode(1), "goes on after three\n$");
    EXPECT_THAT(boxCaptions(device), ElementsAre("one", "two", "three"));
    auto boxes = device.events("messagebox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text("text"), "first");
    // MB_OK is 0, so a box with only an OK button has the icon flag as its whole type.
    EXPECT_EQ(boxes[0].number("type"), MB_ICONWARNING);
}

TEST(ErrorBoxes, AFatalErrorShowsItsBoxAndEndsTheProgram) {
    TestDevice device;
    // The empty pattern matches any output; only the exit code counts here.
    EXPECT_EXIT(showError(u"broken", u"Fatal", true), testing::ExitedWithCode(1), "");
    EXPECT_THAT(boxCaptions(device), ElementsAre("Fatal"));
}

TEST(ErrorBoxes, ANonFatalErrorLetsDrawingGoOn) {
    TestDevice device;
    // Set explicitly so that the check below does not rest on the flag's initial value.
    toolkit.drawingEnabled = true;
    showError(u"warning", u"Warn", false);
    EXPECT_TRUE(toolkit.drawingEnabled);
    EXPECT_EQ(toolkit.errorCount, 1);
    EXPECT_THAT(boxCaptions(device), ElementsAre("Warn"));
}

TEST(ErrorBoxes, ImagingFailuresAreFatalAndCaptionedWithTheCodesName) {
    const std::pair<HRESULT, const char*> known[] = {
        {E_PENDING, "E_PENDING"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_ACCESSDENIED, "E_ACCESSDENIED"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {IMGERR_OBJECTBUSY, "IMGERR_OBJECTBUSY"},
        {IMGERR_NOPALETTE, "IMGERR_NOPALETTE"},
        {IMGERR_BADLOCK, "IMGERR_BADLOCK"},
        {IMGERR_BADUNLOCK, "IMGERR_BADUNLOCK"},
        {IMGERR_NOCONVERSION, "IMGERR_NOCONVERSION"},
        {IMGERR_CODECNOTFOUND, "IMGERR_CODECNOTFOUND"},
        {IMGERR_NOFRAME, "IMGERR_NOFRAME"},
        {IMGERR_ABORT, "IMGERR_ABORT"},
        {IMGERR_FAILLOADCODEC, "IMGERR_FAILLOADCODEC"},
        {IMGERR_PROPERTYNOTFOUND, "IMGERR_PROPERTYNOTFOUND"},
        {IMGERR_PROPERTYNOTSUPPORTED, "IMGERR_PROPERTYNOTSUPPORTED"},
    };
    for (const auto& [code, name] : known) {
        // A new device in each round keeps the boxes of earlier codes out, so exactly one is
        // expected. The error count starts afresh too, since each child raises only its own copy.
        TestDevice device;
        EXPECT_EXIT(checkImagingResult(code, u"PushIntoSink"), testing::ExitedWithCode(1), "")
            << name;
        auto boxes = device.events("messagebox");
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text("caption"), name);
        EXPECT_EQ(boxes[0].text("text"), "PushIntoSink");
    }
}

TEST(ErrorBoxes, OtherResultsPassWithoutABox) {
    TestDevice device;
    // E_FAIL and E_NOINTERFACE are failures, yet they pass because they are not among the codes
    // treated as fatal. The casts are needed because the hexadecimal values do not fit a signed
    // 32-bit HRESULT without conversion.
    const HRESULT passing[] = {
        S_OK, S_FALSE, E_FAIL, E_NOINTERFACE, HRESULT(0x887B000C), HRESULT(0x887B0000)};
    for (HRESULT code : passing) {
        checkImagingResult(code, u"BeginSink");
        checkResult(code, u"CreateSurface(Primary SglBuff)");
    }
    checkResult(IMGERR_ABORT, u"checkResult ignores even a known failure");
    EXPECT_TRUE(device.events("messagebox").empty());
    EXPECT_EQ(toolkit.errorCount, 0);
}

TEST(ErrorBoxes, TheLastErrorIsShownWithTheSystemsText) {
    TestDevice device;
    // The expected text comes from the system itself, so the test does not depend on its wording.
    WCHAR expected[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_FILE_NOT_FOUND, 0, expected, 256, nullptr);
    // The error code is set directly before showLastError, because other system calls in between
    // could replace it.
    EXPECT_EXIT(
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            showLastError(u"FillRect");
        },
        testing::ExitedWithCode(1), "");
    auto boxes = device.events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text("caption"), "FillRect");
    EXPECT_EQ(boxes[0].text("text"), wince::toUtf8(expected));
    // Had FormatMessageW failed, expected would be empty and the comparison above could pass with
    // two empty texts.
    EXPECT_FALSE(boxes[0].text("text").empty());
}

TEST(ErrorBoxes, TheHeldScreenDCIsReleasedBeforeTheBox) {
    TestDevice device;
    HeldScreenDC screen;
    // Without a DC the checks below would pass for nothing, as the pointer would already be null.
    ASSERT_NE(screen.held, nullptr);
    showError(u"warning", u"Warn", false);
    EXPECT_EQ(toolkit.primarySurface->hdc, nullptr);
    EXPECT_EQ(GetObjectType(screen.held), 0u) << "the DC is still alive";
    EXPECT_EQ(device.events("messagebox").size(), 1u);
}

TEST(ErrorBoxes, AFatalErrorWithTheScreenDCHeldReleasesIt) {
    TestDevice device;
    EXPECT_EXIT(
        {
            HeldScreenDC screen;
            dcHeldByTheDyingProgram = screen.held;
            if (screen.held != nullptr) {
                // The handler runs during exit, after the box. It can still read the surface
                // because exit does not destroy local objects such as screen. If no DC was taken,
                // nothing is printed and the pattern fails.
                atexit(reportWhetherTheDCWasReleased);
            }
            showError(u"broken", u"Fatal", true);
        },
        testing::ExitedWithCode(1), "screen DC released");
    EXPECT_THAT(boxCaptions(device), ElementsAre("Fatal"));
}
