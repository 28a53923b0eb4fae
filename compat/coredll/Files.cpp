// CE's DeleteAndRenameFile over MoveFileExW: the source replaces the destination in one step.
#include "../common/CallLog.h"

#include <windows.h>

extern "C" BOOL WINAPI DeleteAndRenameFile(LPCWSTR lpszDestFile, LPCWSTR lpszSourceFile) {
    logCall("DeleteAndRenameFile(\"%ls\", \"%ls\")", lpszDestFile ? lpszDestFile : L"",
            lpszSourceFile ? lpszSourceFile : L"");
    if (lpszDestFile == nullptr || lpszSourceFile == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Both files must be there; a failure leaves both as they were.
    if (GetFileAttributesW(lpszDestFile) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(lpszSourceFile) == INVALID_FILE_ATTRIBUTES) {
        return FALSE;
    }
    return MoveFileExW(lpszSourceFile, lpszDestFile,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
