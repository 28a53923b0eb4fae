// Modules: the program itself. Loaded libraries come with the module table.
#include "platform/device/Device.h"
#include "platform/kernel/Unicode.h"

#include <windows.h>

#include <algorithm>

using wince::device::Device;

namespace {

// The program's module handle only has to be unique and never null.
struct ProgramModule {
    int unused = 0;
} program;

HMODULE programHandle() {
    return reinterpret_cast<HMODULE>(&program);
}

std::u16string programFileName() {
    Device* device = Device::current();
    return device ? device->programPath() : std::u16string();
}

} // namespace

extern "C" {

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
    if (!name) {
        return programHandle();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// A short buffer gets as much of the name as fits with its terminator, as desktop Windows does.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module && module != programHandle()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::u16string name = programFileName();
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (name.size() >= size) {
        std::copy_n(name.begin(), size - 1, fileName);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(name.begin(), name.end(), fileName);
    fileName[name.size()] = 0;
    return static_cast<DWORD>(name.size());
}

} // extern "C"
