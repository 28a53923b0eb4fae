#include "powerscreen/PowerActions.h"

#include <pm.h>
#include <windows.h>

#ifndef UNDER_CE
// Windows CE finds exports by wide name; desktop Windows only by narrow name, so compat/
// supplies CE's call for a desktop run.
extern "C" FARPROC WINAPI GetProcAddressW(HMODULE module, LPCWSTR name);
#endif

namespace {

constexpr WCHAR vendorLibrary[] = TEXT("\\Windows\\HTCUtil.dll");
constexpr WCHAR vendorDeviceOff[] = TEXT("HTCUtilDeviceOff");
constexpr WCHAR shellLibrary[] = TEXT("aygshell.dll");
// aygshell exports the shell's power-off request by ordinal only.
constexpr WORD shellPowerOffOrdinal = 2011;
constexpr DWORD shellPowerOffAction = 8;

using ShellPowerOff = BOOL(WINAPI*)(DWORD action, DWORD reserved);

// An export taken by ordinal carries no signature; this is the request's.
ShellPowerOff asShellPowerOff(FARPROC function) {
    return reinterpret_cast<ShellPowerOff>(reinterpret_cast<void (*)()>(function));
}

// The system's power state, forced. Desktop kernel32's SetSystemPowerState takes other
// arguments (suspend, force); compat/ answers CE's request under another name.
void forcePowerState(DWORD state) {
#ifdef UNDER_CE
    SetSystemPowerState(nullptr, state, POWER_FORCE);
#else
    CeSetSystemPowerState(nullptr, state, POWER_FORCE);
#endif
}

// True when the vendor's function was found and called. The library stays loaded.
bool vendorTurnOff() {
    HMODULE library = LoadLibraryW(vendorLibrary);
    if (library == nullptr) {
        return false;
    }
    FARPROC function = GetProcAddressW(library, vendorDeviceOff);
    if (function == nullptr) {
        return false;
    }
    function(); // takes no arguments; its result means nothing to us
    return true;
}

void shellTurnOff() {
    HMODULE shell = LoadLibraryW(shellLibrary);
    if (shell != nullptr) {
        FARPROC function = GetProcAddressW(shell, MAKEINTRESOURCEW(shellPowerOffOrdinal));
        if (function != nullptr) {
            asShellPowerOff(function)(shellPowerOffAction, 0);
        }
    }
    forcePowerState(POWER_STATE_OFF);
}

} // namespace

void turnOffDevice() {
    if (!vendorTurnOff()) {
        shellTurnOff();
    }
}

void restartDevice() {
    forcePowerState(POWER_STATE_RESET);
}

void sleepDevice() {
    forcePowerState(POWER_STATE_IDLE);
}
