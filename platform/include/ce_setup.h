// The setup-library interface that the device's CAB installer calls around installation.
#pragma once

#include "windows.h"

// In each of these enumerations zero is the answer that lets the installer go on.
typedef enum { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL } codeINSTALL_INIT;

typedef enum { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL } codeINSTALL_EXIT;

typedef enum { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL } codeUNINSTALL_INIT;

typedef enum { codeUNINSTALL_EXIT_DONE = 0 } codeUNINSTALL_EXIT;

// C linkage keeps the exported names undecorated, so they can be looked up by name.
WINCE_EXTERN_C_BEGIN

codeINSTALL_INIT Install_Init(HWND parent, BOOL firstCall, BOOL previouslyInstalled,
                              LPCWSTR installDir);
// The five counts tell what could not be installed; the library may answer with
// codeINSTALL_EXIT_UNINSTALL to have the installation undone.
codeINSTALL_EXIT Install_Exit(HWND parent, LPCWSTR installDir, WORD failedDirs, WORD failedFiles,
                              WORD failedRegKeys, WORD failedRegValues, WORD failedShortcuts);
codeUNINSTALL_INIT Uninstall_Init(HWND parent, LPCWSTR installDir);
codeUNINSTALL_EXIT Uninstall_Exit(HWND parent);

// These pointer types repeat the prototypes above and must change with them, since a cast from a
// looked-up address hides any mismatch.
typedef codeINSTALL_INIT (*pfnINSTALL_INIT)(HWND, BOOL, BOOL, LPCWSTR);
typedef codeINSTALL_EXIT (*pfnINSTALL_EXIT)(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD);
typedef codeUNINSTALL_INIT (*pfnUNINSTALL_INIT)(HWND, LPCWSTR);
typedef codeUNINSTALL_EXIT (*pfnUNINSTALL_EXIT)(HWND);

WINCE_EXTERN_C_END
