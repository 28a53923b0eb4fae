// The shell extensions of aygshell.dll: full-screen windows, the extra controls, and the
// shell's power-off request that aygshell exports by ordinal only.
#include <aygshell.h>
#include <windows.h>

#include "platform/device/Device.h"
#include "platform/kernel/Trace.h"

namespace {

constexpr DWORD fullScreenFlags = SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR | SHFS_SHOWSIPBUTTON |
                                  SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON | SHFS_HIDESTARTICON;

bool contradicts(DWORD state, DWORD show, DWORD hide) {
    return (state & show) && (state & hide);
}

// The simulated device draws no task bar, input panel button or start icon, so there is
// nothing to hide or show; the call checks its window and flags as the shell does.
BOOL fullScreen(HWND hwnd, DWORD state) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((state & ~fullScreenFlags) || contradicts(state, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) ||
        contradicts(state, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
        contradicts(state, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// aygshell's export 2011: the shell asks the device to turn off. The device notes the request;
// the program decides what happens next.
BOOL requestPowerOff(DWORD action, DWORD reserved) {
    auto* device = wince::device::Device::current();
    if (!device) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    device->log("shell-power-off", {{"args", std::vector<int64_t>{action, reserved}}});
    return TRUE;
}

} // namespace

using wince::trace::Channel;
using wince::trace::traced;

extern "C" {

BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state) {
    return traced(Channel::shell, __func__, fullScreen(hwnd, state), hwnd, state);
}

// The shell's own controls need no registration here.
BOOL WINAPI SHInitExtraControls(void) {
    return traced(Channel::shell, __func__, BOOL(TRUE));
}

BOOL WINAPI wince_ShellPowerOffRequest(DWORD action, DWORD reserved) {
    return traced(Channel::shell, __func__, requestPowerOff(action, reserved), action, reserved);
}

} // extern "C"
