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
        showLastError(u"endPaint");
    }
}

struct NamedResult {
    HRESULT code;
    LPCWSTR name;
};

constexpr NamedResult imagingFailures[] = {
    {E_PENDING, u"E_PENDING"},
    {E_NOTIMPL, u"E_NOTIMPL"},
    {E_ACCESSDENIED, u"E_ACCESSDENIED"},
    {E_OUTOFMEMORY, u"E_OUTOFMEMORY"},
    {E_INVALIDARG, u"E_INVALIDARG"},
    {IMGERR_OBJECTBUSY, u"IMGERR_OBJECTBUSY"},
    {IMGERR_NOPALETTE, u"IMGERR_NOPALETTE"},
    {IMGERR_BADLOCK, u"IMGERR_BADLOCK"},
    {IMGERR_BADUNLOCK, u"IMGERR_BADUNLOCK"},
    {IMGERR_NOCONVERSION, u"IMGERR_NOCONVERSION"},
    {IMGERR_CODECNOTFOUND, u"IMGERR_CODECNOTFOUND"},
    {IMGERR_NOFRAME, u"IMGERR_NOFRAME"},
    {IMGERR_ABORT, u"IMGERR_ABORT"},
    {IMGERR_FAILLOADCODEC, u"IMGERR_FAILLOADCODEC"},
    {IMGERR_PROPERTYNOTFOUND, u"IMGERR_PROPERTYNOTFOUND"},
    {IMGERR_PROPERTYNOTSUPPORTED, u"IMGERR_PROPERTYNOTSUPPORTED"},
};

} // namespace

void showError(LPCWSTR text, LPCWSTR caption, bool fatal) {
    toolkit.errorCount += 1;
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
    WideString text = buffer != nullptr ? WideString(buffer) : WideString();
    LocalFree(buffer);
    return text;
}

void showLastError(WideString step) {
    WideString text = systemErrorText(GetLastError());
    showError(text.c_str(), step.c_str(), true);
}
