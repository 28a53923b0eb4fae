/*
 * Counts errors, shows a warning box for the first three, and either lets the program go on or
 * ends it. The reporting paths meet in showError, which turns drawing off, gives back a screen DC
 * the primary surface still holds, and turns drawing on again only after a non-fatal box.
 * checkImagingResult and showLastError find the text or caption and then report as fatal.
 */
#include "shell/Errors.h"

#include "display/Surface.h"
#include "shell/ToolkitState.h"

#include <windows.h>
#include <imaging.h>

#include <cstdlib>

namespace {

constexpr int maximumErrorBoxes = 3;
constexpr int fatalExitCode = 1;

// The box must not sit over a frame that still holds the screen DC. The handle is cleared
// before a failure is reported, so that the report does not try to release it again.
void releaseHeldScreenDC() {
    Surface* primary = toolkit.primarySurface;
    if (primary == nullptr || primary->hdc == nullptr) {
        return;
    }
    HDC hdc = primary->hdc;
    primary->hdc = nullptr;
    if (ReleaseDC(toolkit.window, hdc) == 0) {
        showLastError(TEXT("endPaint"));
    }
}

struct NamedResult {
    HRESULT code;
    LPCWSTR name;
};

constexpr NamedResult imagingFailures[] = {
    {E_PENDING, TEXT("E_PENDING")},
    {E_NOTIMPL, TEXT("E_NOTIMPL")},
    {E_ACCESSDENIED, TEXT("E_ACCESSDENIED")},
    {E_OUTOFMEMORY, TEXT("E_OUTOFMEMORY")},
    {E_INVALIDARG, TEXT("E_INVALIDARG")},
    {IMGERR_OBJECTBUSY, TEXT("IMGERR_OBJECTBUSY")},
    {IMGERR_NOPALETTE, TEXT("IMGERR_NOPALETTE")},
    {IMGERR_BADLOCK, TEXT("IMGERR_BADLOCK")},
    {IMGERR_BADUNLOCK, TEXT("IMGERR_BADUNLOCK")},
    {IMGERR_NOCONVERSION, TEXT("IMGERR_NOCONVERSION")},
    {IMGERR_CODECNOTFOUND, TEXT("IMGERR_CODECNOTFOUND")},
    {IMGERR_NOFRAME, TEXT("IMGERR_NOFRAME")},
    {IMGERR_ABORT, TEXT("IMGERR_ABORT")},
    {IMGERR_FAILLOADCODEC, TEXT("IMGERR_FAILLOADCODEC")},
    {IMGERR_PROPERTYNOTFOUND, TEXT("IMGERR_PROPERTYNOTFOUND")},
    {IMGERR_PROPERTYNOTSUPPORTED, TEXT("IMGERR_PROPERTYNOTSUPPORTED")},
};

} // namespace

void showError(LPCWSTR text, LPCWSTR caption, bool fatal) {
    // Counted before the test: errors 1 to 3 get a box, while the fourth skips it and falls
    // through to the exit even when it is not fatal.
    toolkit.errorCount += 1;
    // MessageBoxW runs a message loop of its own, so paint messages can arrive while the box is
    // up.
    toolkit.drawingEnabled = false;
    bool shown = false;
    if (toolkit.errorCount <= maximumErrorBoxes) {
        releaseHeldScreenDC();
        MessageBoxW(toolkit.window, text, caption, MB_ICONWARNING);
        shown = true;
    }
    if (!fatal && shown) {
        toolkit.drawingEnabled = true;
        return;
    }
    PostQuitMessage(fatalExitCode);
    exit(fatalExitCode);
}

void checkResult(HRESULT, WideString) {}

void checkImagingResult(HRESULT hr, WideString what) {
    // S_OK matches no entry and passes, and so does a failure that is not listed, such as E_FAIL.
    for (const NamedResult& failure : imagingFailures) {
        if (failure.code == hr) {
            showError(what.c_str(), failure.name, true);
        }
    }
}

WideString systemErrorText(DWORD code) {
    LPWSTR buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_FROM_SYSTEM,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    // On failure FormatMessageW leaves the buffer null; the text is then empty, and LocalFree
    // accepts null.
    WideString text = buffer != nullptr ? WideString(buffer) : WideString();
    LocalFree(buffer);
    return text;
}

void showLastError(WideString step) {
    WideString text = systemErrorText(GetLastError());
    showError(text.c_str(), step.c_str(), true);
}
