// The software input panel: shown and hidden by SipShowIM, described by SipGetInfo. The panel is
// docked along the bottom of the screen, full width; the simulated device draws nothing for it.
#include <aygshell.h>

#include "platform/device/Device.h"
#include "platform/kernel/Trace.h"

namespace {

// The panel's height at 96 DPI; it grows with the device's resolution.
constexpr int panelHeightAt96Dpi = 80;
constexpr int referenceDpi = 96;

bool panelShown = false;

RECT panelRect(const wince::device::Device& device, int width, int height) {
    int panelHeight = panelHeightAt96Dpi * device.config().dpi / referenceDpi;
    return RECT{0, height - panelHeight, width, height};
}

BOOL showInputPanel(DWORD flags) {
    if (flags != SIPF_ON && flags != SIPF_OFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    panelShown = flags == SIPF_ON;
    return TRUE;
}

BOOL describeInputPanel(SIPINFO* info) {
    // The size tells the shell which layout the caller has; only this one is known. No input
    // method keeps data of its own, so asking for some fails.
    if (!info || info->cbSize != sizeof(SIPINFO) || info->dwImDataSize != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* device = wince::device::Device::current();
    if (!device) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    int width = device->screen().width();
    int height = device->screen().height();
    info->fdwFlags = SIPF_DOCKED | (panelShown ? SIPF_ON : SIPF_OFF);
    info->rcSipRect = panelRect(*device, width, height);
    info->rcVisibleDesktop = RECT{0, 0, width, panelShown ? info->rcSipRect.top : height};
    info->pvImData = 0;
    return TRUE;
}

} // namespace

extern "C" {

BOOL WINAPI SipShowIM(DWORD flags) {
    return wince::trace::traced(wince::trace::Channel::shell, __func__, showInputPanel(flags),
                                flags);
}

BOOL WINAPI SipGetInfo(SIPINFO* info) {
    return wince::trace::traced(wince::trace::Channel::shell, __func__, describeInputPanel(info),
                                info);
}

} // extern "C"
