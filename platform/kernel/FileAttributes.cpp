/*
 * Translates host stat data into platform attributes and times, and attributes back into
 * permission bits for a new file.
 */
#include "FileAttributes.h"

#include <winbase.h>

namespace wince::kernel {

namespace {

constexpr uint64_t ticksPerSecond = 10000000;
constexpr uint64_t secondsFrom1601To1970 = 11644473600;
constexpr mode_t writableFile = 0666;
constexpr mode_t readOnlyFile = 0444;

} // namespace

DWORD attributesOf(const struct stat& info) {
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (isReadOnly(info)) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return attributes;
}

mode_t modeForAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_READONLY) ? readOnlyFile : writableFile;
}

FILETIME fileTimeOf(const struct timespec& time) {
    // The seconds move to the 1601 epoch before scaling, so host time 0 gives 116444736000000000
    // ticks. Nanoseconds are cut to whole ticks: 250 ns adds 2.
    uint64_t ticks = (uint64_t(time.tv_sec) + secondsFrom1601To1970) * ticksPerSecond +
                     uint64_t(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace wince::kernel
