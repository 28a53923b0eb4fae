// Ravelin, the setup library the device's installer calls around installing and removing the
// package. Nothing it does is reported: every entry point lets the installer go on, and each
// may be called again after an interruption.
#include "setup/InstallHooks.h"

#include <ce_setup.h>

extern "C" {

codeINSTALL_INIT Install_Init(HWND, BOOL, BOOL, LPCWSTR) {
    return codeINSTALL_INIT_CONTINUE;
}

codeINSTALL_EXIT Install_Exit(HWND, LPCWSTR installDir, WORD, WORD, WORD, WORD, WORD) {
    installHooks(installDir);
    return codeINSTALL_EXIT_DONE;
}

codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR installDir) {
    removeHooks(installDir);
    return codeUNINSTALL_INIT_CONTINUE;
}

codeUNINSTALL_EXIT Uninstall_Exit(HWND) {
    return codeUNINSTALL_EXIT_DONE;
}

} // extern "C"
