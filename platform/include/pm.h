// Power management: system power states.
#pragma once

#include "windef.h"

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

#define POWER_NAME 0x00000001
#define POWER_FORCE 0x00001000

WINCE_EXTERN_C_BEGIN

// Logged by the simulated device as a "power" event; the device itself keeps running.
DWORD WINAPI SetSystemPowerState(LPCWSTR systemState, DWORD stateFlags, DWORD options);

WINCE_EXTERN_C_END
