// How host files show their platform attributes. Only FILE_ATTRIBUTE_READONLY is kept (as the
// absence of write permission); files report FILE_ATTRIBUTE_ARCHIVE, folders
// FILE_ATTRIBUTE_DIRECTORY.
#pragma once

#include <windef.h>

#include <sys/stat.h>

namespace wince::kernel {

inline bool isReadOnly(const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0;
}

DWORD attributesOf(const struct stat& info);

// Host permissions for a new file with these attributes.
mode_t modeForAttributes(DWORD attributes);

// Host modification time as the platform's 100 ns ticks since 1601.
FILETIME fileTimeOf(const struct timespec& time);

} // namespace wince::kernel
