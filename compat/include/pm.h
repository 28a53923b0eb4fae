// Power management of Windows CE, for a program built for desktop Windows: the states and the
// option the system asks for.
#pragma once

#include <windows.h>

#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_RESET 0x00800000

#define POWER_FORCE 0x00001000

#ifdef __cplusplus
extern "C" {
#endif

// Windows CE's SetSystemPowerState (a state by name or by flags). Desktop kernel32 has a function
// of that name with other arguments (suspend, force), so compat's coredll.dll supplies CE's call
// under this name; a desktop run only records what it was asked.
DWORD WINAPI CeSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags, DWORD Options);

#ifdef __cplusplus
}
#endif
