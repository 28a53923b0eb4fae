// Attributes, folders and deleting files through the device path mapping.
#include "FaultInjection.h"
#include "FileAttributes.h"
#include "HostErrors.h"
#include "OpenFiles.h"
#include "Paths.h"
#include "Trace.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace wince::kernel;

namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

DWORD getFileAttributes(LPCWSTR path) {
    MappedPath mapped;
    struct stat info;
    if (DWORD error = mapExistingPath(path, mapped)) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    // stat follows links, so a link reports the attributes of what it leads to.
    if (stat(mapped.host.c_str(), &info) != 0) {
        failWithErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributesOf(info);
}

BOOL createDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    MappedPath mapped;
    if (!path) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    // Uses mapDevicePath because the folder is not expected to exist yet; the two flags checked
    // below then tell an existing name from a missing parent.
    if (DWORD error = mapDevicePath(wince::wideView(path), mapped)) {
        return fail(error);
    }
    if (mapped.exists) {
        return fail(ERROR_ALREADY_EXISTS);
    }
    if (!mapped.parentExists) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    countChange();
    // The process's umask further limits these permissions.
    return mkdir(mapped.host.c_str(), 0777) == 0 ? TRUE : failWithErrno();
}

BOOL removeDirectory(LPCWSTR path) {
    MappedPath mapped;
    struct stat info;
    if (DWORD error = mapExistingPath(path, mapped)) {
        return fail(error);
    }
    if (mapped.isRoot) {
        return fail(ERROR_ACCESS_DENIED);
    }
    // lstat looks at the entry itself, so a link to a folder is not taken for a folder and ends in
    // ERROR_DIRECTORY.
    if (lstat(mapped.entry.c_str(), &info) != 0) {
        return failWithErrno();
    }
    if (!S_ISDIR(info.st_mode)) {
        return fail(ERROR_DIRECTORY);
    }
    countChange();
    // The host refuses a folder that still has entries, and ENOTEMPTY reaches the caller as
    // ERROR_DIR_NOT_EMPTY.
    return rmdir(mapped.entry.c_str()) == 0 ? TRUE : failWithErrno();
}

BOOL deleteFile(LPCWSTR path) {
    MappedPath mapped;
    struct stat info;
    if (DWORD error = mapExistingPath(path, mapped)) {
        return fail(error);
    }
    // The order matters: stat must have filled info before the folder test reads it, and the
    // read-only test below relies on it too.
    if (mapped.isRoot || stat(mapped.host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return fail(ERROR_ACCESS_DENIED);
    }
    if (isReadOnly(info)) {
        return fail(ERROR_ACCESS_DENIED);
    }
    // The host would let an open file be unlinked, so the sharing rule has to be enforced here,
    // before the change is counted.
    if (isOpen(mapped.host)) {
        return fail(ERROR_SHARING_VIOLATION);
    }
    countChange();
    // The checks above look at host, but the removal acts on entry. unlink does not follow a link
    // in the last part of a path, so it would remove the link and not its target.
    return unlink(mapped.entry.c_str()) == 0 ? TRUE : failWithErrno();
}

} // namespace

extern "C" {

DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, getFileAttributes(path),
                                path);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                createDirectory(path, security), path, security);
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR path) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, removeDirectory(path), path);
}

BOOL WINAPI DeleteFileW(LPCWSTR path) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, deleteFile(path), path);
}

} // extern "C"
