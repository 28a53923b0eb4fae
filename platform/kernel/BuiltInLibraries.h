// The platform's own libraries, coredll.dll, aygshell.dll and ole32.dll: they are part of
// libwince.so and answer GetProcAddressW from a table of their exports.
#pragma once

#include <windef.h>

#include <span>
#include <string_view>

namespace wince::kernel {

struct BuiltInLibrary {
    std::u16string_view name; // without folder and extension, as the platform compares them
    std::span<const char* const> exports;
};

// The built-in library a name means, with or without "\Windows\" and ".dll", in any case.
const BuiltInLibrary* findBuiltInLibrary(std::u16string_view name);
bool isBuiltInLibrary(const void* module);

// An export by name, or by ordinal (only aygshell's 2011, the shell's power-off request).
// Sets ERROR_PROC_NOT_FOUND when there is none, or when it is not in libwince.so.
FARPROC builtInProc(const BuiltInLibrary& library, LPCWSTR nameOrOrdinal);

// The library's platform path, "\Windows\coredll.dll".
std::u16string builtInPath(const BuiltInLibrary& library);

} // namespace wince::kernel
