// The last-error code of the calling thread, and local memory.
#include "Trace.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

HLOCAL localAlloc(UINT flags, SIZE_T bytes) {
    void* memory =
        (flags & LMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
    if (!memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

} // namespace

// The last error is not traced: every trace line reports it.
extern "C" {

DWORD WINAPI GetLastError(void) {
    return lastError;
}

void WINAPI SetLastError(DWORD error) {
    lastError = error;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    return wince::trace::traced(wince::trace::Channel::heap, __func__, localAlloc(flags, bytes),
                                flags, bytes);
}

// Returns null on success, as the platform does. Traced before the memory goes, as a freed
// pointer may not be used; freeing changes neither the result nor the last error.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
    wince::trace::traced(wince::trace::Channel::heap, __func__, HLOCAL(nullptr), memory);
    free(memory);
    return nullptr;
}

} // extern "C"
