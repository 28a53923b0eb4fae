// Copying, moving and replacing files. Each one finishes with a single rename, so that an
// interruption never leaves a target missing or half-written.
#include "FaultInjection.h"
#include "HostErrors.h"
#include "OpenFiles.h"
#include "Paths.h"
#include "Trace.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace fs = std::filesystem;
using namespace wince::kernel;

namespace {

constexpr size_t copyChunk = 64 * 1024;

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Renames without replacing what is there; file systems without that mode of rename get a
// hard link (files only), which is just as atomic.
int renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return -1;
    }
    return unlink(from.c_str());
}

bool copyContents(int from, int to) {
    char buffer[copyChunk];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        for (ssize_t written = 0; written < n;) {
            ssize_t w = write(to, buffer + written, size_t(n - written));
            if (w < 0 && errno != EINTR) {
                return false;
            }
            written += w > 0 ? w : 0;
        }
    }
}

// Fills `to` with the source, durably and with the source's permissions.
bool fillCopy(const fs::path& source, const struct stat& sourceInfo, int to) {
    // Without waiting: should a FIFO have taken the source's name since it was checked, it is
    // not waited on.
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool copied = from >= 0 && copyContents(from, to) && fsync(to) == 0 &&
                  fchmod(to, sourceInfo.st_mode & 0777) == 0;
    int error = errno;
    if (from >= 0) {
        close(from);
    }
    errno = error;
    return copied;
}

// Gives the unnamed file `file` a name of its own in `folder`, ".copy-PROCESS-N"; empty with
// errno set when it cannot.
fs::path nameUnnamedFile(int file, const fs::path& folder) {
    static std::atomic<unsigned> copies{0};
    std::string self = "/proc/self/fd/" + std::to_string(file);
    for (;;) {
        fs::path name = folder / (".copy-" + std::to_string(getpid()) + "-" +
                                  std::to_string(copies.fetch_add(1)));
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
}

// A copy written under a name from the start, where unnamed files are not to be had.
fs::path writeNamedCopy(const fs::path& source, const struct stat& sourceInfo,
                        const fs::path& folder) {
    std::string name = (folder / ".copy-XXXXXX").string();
    int to = mkstemp(name.data());
    if (to < 0) {
        return {};
    }
    bool copied = fillCopy(source, sourceInfo, to);
    int error = errno;
    close(to);
    if (!copied) {
        unlink(name.c_str());
        errno = error;
        return {};
    }
    return name;
}

// Writes a full copy of `source` beside `target` and returns its name, or an empty path with
// errno set. The copy is written unnamed and named only once it is complete, so a process
// killed while copying leaves nothing behind.
fs::path writeCopyBeside(const fs::path& source, const struct stat& sourceInfo,
                         const fs::path& target) {
    fs::path folder = target.parent_path();
    int to = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (to < 0) {
        return writeNamedCopy(source, sourceInfo, folder);
    }
    bool filled = fillCopy(source, sourceInfo, to);
    fs::path name = filled ? nameUnnamedFile(to, folder) : fs::path();
    int error = errno;
    close(to);
    if (filled && name.empty() && error == ENOENT) {
        return writeNamedCopy(source, sourceInfo, folder); // no /proc to name it through
    }
    errno = error;
    return name;
}

DWORD checkCopyTarget(const MappedPath& target, const struct stat& sourceInfo, bool failIfExists) {
    if (target.isRoot) {
        return ERROR_ACCESS_DENIED;
    }
    if (!target.parentExists) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (!target.exists) {
        return ERROR_SUCCESS;
    }
    if (failIfExists) {
        return ERROR_FILE_EXISTS;
    }
    struct stat info;
    if (stat(target.host.c_str(), &info) != 0 || S_ISDIR(info.st_mode) ||
        (info.st_mode & S_IWUSR) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    // The target is opened for writing as far as sharing goes: handles that share writing do
    // not stop the copy.
    if (FileIdentity::of(info) == FileIdentity::of(sourceInfo) ||
        !sharingAllows(target.host, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
        return ERROR_SHARING_VIOLATION;
    }
    return ERROR_SUCCESS;
}

DWORD mapTarget(LPCWSTR path, MappedPath& mapped) {
    return path ? mapDevicePath(wince::wideView(path), mapped) : DWORD(ERROR_PATH_NOT_FOUND);
}

// The source must be a regular file (a FIFO would be waited on). It is opened for reading as
// far as sharing goes, letting others read and write: a handle that shares reading, whatever it
// does itself, does not stop the copy.
DWORD checkCopySource(const MappedPath& source, struct stat& info) {
    if (stat(source.host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    return sharingAllows(source.host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE)
               ? ERROR_SUCCESS
               : ERROR_SHARING_VIOLATION;
}

// Whether the target names the source itself, perhaps in another case: a rename that only
// changes the case of the name.
bool namesTheSameEntry(const MappedPath& source, const MappedPath& target) {
    return target.exists && source.entry == target.entry;
}

BOOL moveEntry(const MappedPath& source, const MappedPath& target, LPCWSTR newPath) {
    if (namesTheSameEntry(source, target)) {
        auto newName = wince::toUtf8(splitDevicePath(wince::wideView(newPath)).back());
        fs::path renamed = source.entry.parent_path() / newName;
        return rename(source.entry.c_str(), renamed.c_str()) == 0 ? TRUE : failWithErrno();
    }
    if (target.exists) {
        return fail(ERROR_ALREADY_EXISTS);
    }
    if (renameWithoutReplacing(source.entry, target.host) != 0) {
        return errno == EEXIST ? fail(ERROR_ALREADY_EXISTS) : failWithErrno();
    }
    return TRUE;
}

bool isInside(const fs::path& folder, const fs::path& path) {
    auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

BOOL copyFile(LPCWSTR existing, LPCWSTR newPath, BOOL failIfExists) {
    MappedPath source, target;
    struct stat sourceInfo;
    if (DWORD error = mapExistingPath(existing, source)) {
        return fail(error);
    }
    if (DWORD error = checkCopySource(source, sourceInfo)) {
        return fail(error);
    }
    if (DWORD error = mapTarget(newPath, target)) {
        return fail(error);
    }
    if (DWORD error = checkCopyTarget(target, sourceInfo, failIfExists)) {
        return fail(error);
    }
    // A death while copying leaves nothing: the copy has no name until it is complete.
    countChange();
    fs::path copy = writeCopyBeside(source.host, sourceInfo, target.host);
    if (copy.empty()) {
        return failWithErrno();
    }
    int placed = failIfExists ? renameWithoutReplacing(copy, target.host)
                              : rename(copy.c_str(), target.host.c_str());
    if (placed != 0) {
        int error = errno;
        unlink(copy.c_str());
        return fail(error == EEXIST ? ERROR_FILE_EXISTS : errorFromErrno(error));
    }
    return TRUE;
}

// Never replaces an existing target; moves folders with everything in them.
BOOL moveFile(LPCWSTR existing, LPCWSTR newPath) {
    MappedPath source, target;
    struct stat info;
    if (DWORD error = mapExistingPath(existing, source)) {
        return fail(error);
    }
    if (DWORD error = mapTarget(newPath, target)) {
        return fail(error);
    }
    if (source.isRoot || target.isRoot || lstat(source.entry.c_str(), &info) != 0) {
        return fail(ERROR_ACCESS_DENIED);
    }
    if (!target.parentExists) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    // A folder cannot move into itself; a new name that differs only in case is no such move.
    if (S_ISDIR(info.st_mode) && !namesTheSameEntry(source, target) &&
        isInside(source.entry, target.host)) {
        return fail(ERROR_ACCESS_DENIED);
    }
    if (S_ISREG(info.st_mode) && isOpen(source.entry)) {
        return fail(ERROR_SHARING_VIOLATION);
    }
    countChange();
    return moveEntry(source, target, newPath);
}

// Windows CE: the source takes the destination's place in one step, so the destination is
// never missing or half-written; both must exist, and on failure both stay as they were.
BOOL deleteAndRenameFile(LPCWSTR destination, LPCWSTR source) {
    MappedPath to, from;
    struct stat toInfo, fromInfo;
    if (DWORD error = mapExistingPath(destination, to)) {
        return fail(error);
    }
    if (DWORD error = mapExistingPath(source, from)) {
        return fail(error);
    }
    if (stat(to.host.c_str(), &toInfo) != 0 || stat(from.host.c_str(), &fromInfo) != 0 ||
        S_ISDIR(toInfo.st_mode) || S_ISDIR(fromInfo.st_mode) || (toInfo.st_mode & S_IWUSR) == 0) {
        return fail(ERROR_ACCESS_DENIED);
    }
    auto toIdentity = FileIdentity::of(toInfo), fromIdentity = FileIdentity::of(fromInfo);
    if (toIdentity == fromIdentity || isOpen(to.host) || isOpen(from.host)) {
        return fail(ERROR_SHARING_VIOLATION);
    }
    countChange();
    return rename(from.entry.c_str(), to.host.c_str()) == 0 ? TRUE : failWithErrno();
}

} // namespace

extern "C" {

BOOL WINAPI CopyFileW(LPCWSTR existing, LPCWSTR newPath, BOOL failIfExists) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                copyFile(existing, newPath, failIfExists), existing, newPath,
                                failIfExists);
}

BOOL WINAPI MoveFileW(LPCWSTR existing, LPCWSTR newPath) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, moveFile(existing, newPath),
                                existing, newPath);
}

BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                deleteAndRenameFile(destination, source), destination, source);
}

} // extern "C"
