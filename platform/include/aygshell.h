// Shell extensions of Windows Mobile (aygshell.dll) and the software input panel.
//
// aygshell.dll also exports, by ordinal 2011 only, the shell's power-off request: a function
// taking two integers (the action, 8 = power off, and 0). The simulated device logs it as a
// "shell-power-off" event.
#pragma once

#include "windows.h"

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

// The device's 48-byte layout: pvImData, which nothing here uses, is a 32-bit slot.
typedef struct tagSIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    uint32_t pvImData;
} SIPINFO, *PSIPINFO;

#ifdef __cplusplus
static_assert(sizeof(SIPINFO) == 48, "SIPINFO keeps the device's layout");
#endif

WINCE_EXTERN_C_BEGIN

BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state);
BOOL WINAPI SHInitExtraControls(void);
BOOL WINAPI SipShowIM(DWORD flags);
BOOL WINAPI SipGetInfo(SIPINFO* info);

// The function behind aygshell's ordinal 2011, as GetProcAddressW finds it.
BOOL WINAPI wince_ShellPowerOffRequest(DWORD action, DWORD reserved);

WINCE_EXTERN_C_END
