// The program's registry key and its string values, read so that nothing can overrun.
#pragma once

#include "shell/WideString.h"

#include <windows.h>

// The program's name: the window's class and title, and the last part of its registry key.
inline constexpr WCHAR programName[] = TEXT("Haltora");

// HKEY_LOCAL_MACHINE\SOFTWARE\Velmora_<programName>, created when missing; null, with the
// registry's error in `error` when one is given, when it cannot be opened or created.
HKEY openSettingsKey(const WideString& programName, LONG* error = nullptr);

// A REG_SZ value of fewer than MAX_PATH characters, with or without a stored terminator (the
// setup library stores it without). Another type, an odd byte count or a longer value counts as
// not read.
bool readPathValue(HKEY key, LPCWSTR name, WideString& value);

// Stores a REG_SZ value with its terminator counted, as RegSetValueExW asks.
void writePathValue(HKEY key, LPCWSTR name, const WideString& value);

// "TimeoutSeconds": after how many seconds without a touch or a key the page ends as "Cancel"
// does; 0, also when the value is missing or is not a REG_DWORD, for never.
DWORD readTimeoutSeconds();
