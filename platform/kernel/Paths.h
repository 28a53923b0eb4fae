// The device path mapping: every platform path ("\Windows\x", "\Program Files\Haltora\...")
// lives under the device root. Components are matched without regard to case and keep the case
// they were created with. "." and ".." components, and symbolic links that lead outside the
// root, make a path bad: nothing outside the root is ever named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wince::kernel {

struct MappedPath {
    std::filesystem::path host;  // what the path names, with a final link followed
    std::filesystem::path entry; // the directory entry itself, a final link not followed
    bool exists = false;         // the final component exists
    bool parentExists = false;   // every component before the final one is a directory
    bool isRoot = false;         // the path names the device root itself
};

// Maps a device path. Returns ERROR_SUCCESS, or ERROR_BAD_PATHNAME, ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE or ERROR_PATH_NOT_FOUND (no device, or an empty path). A missing
// final component (or missing directories before it) is not an error here: the flags say so
// and the host path keeps the caller's case for what is missing.
uint32_t mapDevicePath(std::u16string_view devicePath, MappedPath& mapped);

// Maps the path of something that must exist: a null path is ERROR_PATH_NOT_FOUND, a
// missing final component ERROR_FILE_NOT_FOUND, missing folders before it ERROR_PATH_NOT_FOUND.
uint32_t mapExistingPath(const char16_t* devicePath, MappedPath& mapped);

// Where a host entry under the root finally leads, links followed; nothing when that is outside
// the root. The entry's folder must be one this mapping gave (its links resolved).
std::optional<std::filesystem::path> resolveInsideRoot(const std::filesystem::path& entry);

// The components of a device path; '\' and '/' both separate, empty components are dropped.
std::vector<std::u16string> splitDevicePath(std::u16string_view devicePath);

// The host file behind an existing device path, or an empty path (with the error) when there is
// none. For other libraries of the layer and for wmsim.
std::filesystem::path hostPathOf(std::u16string_view devicePath, uint32_t* error = nullptr);

// The device path ("\dir\name") of a host path under the root; empty when it is outside.
std::u16string devicePathOf(const std::filesystem::path& host);

} // namespace wince::kernel
