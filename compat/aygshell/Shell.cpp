// The shell calls of Windows Mobile for a desktop run: a desktop window is full-screen by its
// own size, so the calls only record what they were asked.
#include "../common/CallLog.h"

#include <aygshell.h>

extern "C" BOOL WINAPI SHFullScreen(HWND, DWORD dwState) {
    logCall("SHFullScreen(0x%08lX)", dwState);
    return TRUE;
}

extern "C" BOOL WINAPI SHInitExtraControls(void) {
    logCall("SHInitExtraControls()");
    return TRUE;
}

// The shell's power-off request, exported by ordinal only (2011): the action (8, power off) and
// a reserved 0.
extern "C" BOOL WINAPI ShellPowerOffRequest(DWORD action, DWORD reserved) {
    logCall("ShellPowerOff(0x%08lX, 0x%08lX)", action, reserved);
    return TRUE;
}
