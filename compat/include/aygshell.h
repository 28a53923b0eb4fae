// The shell extensions of Windows Mobile (aygshell.dll) and the input panel calls, for a program
// built for desktop Windows. compat/ supplies both DLLs: aygshell.dll (the shell calls, and the
// shell's power-off request by ordinal 2011) and coredll.dll (the input panel).
#pragma once

#include <windows.h>

#define SHFS_HIDETASKBAR 0x0002
#define SHFS_HIDESIPBUTTON 0x0008

#define SIPF_OFF 0x00000000

// On a 64-bit desktop pvImData is a pointer of 8 bytes.
typedef struct tagSIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI SHFullScreen(HWND hwndRequester, DWORD dwState);
BOOL WINAPI SHInitExtraControls(void);
BOOL WINAPI SipShowIM(DWORD dwFlag);
BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo);

#ifdef __cplusplus
}
#endif
