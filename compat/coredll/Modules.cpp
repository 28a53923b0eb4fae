// CE's GetProcAddressW: desktop Windows finds exports by narrow name or by ordinal only.
#include "../common/CallLog.h"

#include <windows.h>

extern "C" FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
    // A pointer value below 0x10000 is an ordinal, not a string, and must not be read as text.
    if (IS_INTRESOURCE(lpProcName)) {
        WORD ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(lpProcName));
        logCall("GetProcAddressW(#%u)", ordinal);
        return GetProcAddress(hModule, MAKEINTRESOURCEA(ordinal));
    }
    logCall("GetProcAddressW(\"%ls\")", lpProcName);
    char name[256];
    // The length -1 converts the terminator too; a name that needs more than 256 bytes with it
    // ends as ERROR_PROC_NOT_FOUND.
    if (WideCharToMultiByte(CP_ACP, 0, lpProcName, -1, name, sizeof(name), nullptr, nullptr) == 0) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return GetProcAddress(hModule, name);
}
