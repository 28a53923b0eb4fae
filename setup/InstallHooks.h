// What Ravelin changes on the device: Haltora takes the place of the system's power-off
// warning program and its shortcut that of the power button's shortcut, and the registry
// records where the resources are.
#pragma once

#include <windows.h>

// Saves the system's files, records the resource directory and copies the program and its
// shortcut from installDir into their places. Every step may fail without consequence.
void installHooks(LPCWSTR installDir);

// Puts the system's files back and deletes the program's registry key.
void removeHooks();
