// Deleting a registry key with everything under it.
#pragma once

#include <windows.h>

// Longest key path deleteKeyTree works with, terminator included.
constexpr size_t keyPathCapacity = 520;
// Longest subkey name it reads, terminator included.
constexpr DWORD subkeyNameCapacity = 260;

// Deletes the key `path` below `root` with all its subkeys; true when it is gone. A path that
// does not fit in keyPathCapacity is left alone: cutting it short would name another key.
extern "C" bool deleteKeyTree(HKEY root, LPCWSTR path);
