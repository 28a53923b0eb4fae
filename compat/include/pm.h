// Power management of Windows CE, for a program built for desktop Windows.
#pragma once

#include <windows.h>

// System power states.
#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_UNATTENDED 0x00400000
#define POWER_STATE_RESET 0x00800000
#define POWER_STATE_USERIDLE 0x01000000
#define POWER_STATE_BACKLIGHTON 0x02000000
#define POWER_STATE_PASSWORD 0x10000000

// SetSystemPowerState options.
#define POWER_NAME 0x00000001
#define POWER_FORCE 0x00001000

#ifdef __cplusplus
extern "C" {
#endif

// Windows CE's SetSystemPowerState (state by name or by flags). Desktop kernel32 has a function
// of that name with other arguments (suspend, force), so compat's coredll.dll supplies CE's call
// under this name; a desktop run only records what it was asked.
DWORD WINAPI CeSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options);

#ifdef __cplusplus
}
#endif
