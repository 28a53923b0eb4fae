// What Ravelin changes on the device: Haltora takes the place of the system's power-off
// warning program and its shortcut that of the power button's shortcut, and the registry
// records where the resources are. Both steps may be run again after an interruption: each
// finishes what an earlier run left undone, and the power button works at every moment.
#pragma once

#include <windows.h>

// Saves the system's files, records the resource directory and copies the program and its
// shortcut from installDir into their places. Every step may fail without consequence.
void installHooks(LPCWSTR installDir);

// Puts the system's files back and deletes the program's registry key. Without saved files, the
// files in the system's places are deleted only when they are the ones installed in installDir.
void removeHooks(LPCWSTR installDir);
