// The last-error code of the calling thread, and local memory.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

extern "C" {

DWORD WINAPI GetLastError(void) {
    return lastError;
}

void WINAPI SetLastError(DWORD error) {
    lastError = error;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    void* memory =
        (flags & LMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

// Returns null on success, as the platform does.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
    free(memory);
    return nullptr;
}

} // extern "C"
