/*
 * Opens the program's registry key and reads or writes single values under it, checking type and
 * size before a value is used. Path values go through a key the caller opened and must close,
 * while the timeout read opens and closes its own.
 */
#include "resources/Settings.h"

namespace {

constexpr WCHAR keyPrefix[] = TEXT("SOFTWARE\\Velmora_");
constexpr WCHAR timeoutValue[] = TEXT("TimeoutSeconds");

} // namespace

HKEY openSettingsKey(const WideString& programName, LONG* error) {
    WideString path = keyPrefix + programName;
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG result =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (error != nullptr) {
        *error = result;
    }
    return result == ERROR_SUCCESS ? key : nullptr;
}

bool readPathValue(HKEY key, LPCWSTR name, WideString& value) {
    WCHAR buffer[MAX_PATH];
    DWORD type = REG_NONE;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
        return false; // ERROR_MORE_DATA included: the value does not fit
    }
    if (type != REG_SZ || size % sizeof(WCHAR) != 0) {
        return false;
    }
    // Counts characters without a stored terminator: "ab" takes 6 bytes with it and 4 without, and
    // both give 2.
    DWORD length = size / sizeof(WCHAR);
    if (length > 0 && buffer[length - 1] == 0) {
        --length;
    }
    // Reached when all MAX_PATH characters are filled and the last one is not a NUL.
    if (length >= MAX_PATH) {
        return false; // no room left for a terminator
    }
    value.assign(buffer, length);
    size_t end = value.find(WCHAR(0)); // a string ends at its first NUL, stored or not
    if (end != WideString::npos) {
        value.resize(end);
    }
    return true;
}

DWORD readTimeoutSeconds() {
    HKEY key = openSettingsKey(programName);
    if (key == nullptr) {
        return 0;
    }
    DWORD seconds = 0;
    DWORD type = REG_NONE;
    DWORD size = sizeof(seconds);
    LONG result = RegQueryValueExW(key, timeoutValue, nullptr, &type,
                                   reinterpret_cast<BYTE*>(&seconds), &size);
    RegCloseKey(key);
    // A value of another type that fits in four bytes also reads successfully, so success alone
    // does not prove a number.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(seconds)) {
        return 0;
    }
    return seconds;
}

void writePathValue(HKEY key, LPCWSTR name, const WideString& value) {
    // The added 1 is the terminator: "ab" is stored as 6 bytes.
    DWORD bytes = DWORD((value.size() + 1) * sizeof(WCHAR));
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
}
