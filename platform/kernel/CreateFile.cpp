// CreateFileW: opening and creating files through the device path mapping.
#include "FaultInjection.h"
#include "FileAttributes.h"
#include "HostErrors.h"
#include "OpenFiles.h"
#include "Paths.h"
#include "Trace.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

using namespace wince::kernel;

namespace {

struct OpenRequest {
    DWORD access;
    DWORD shareMode;
    DWORD creation;
    DWORD attributes;
};

HANDLE fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

bool validRequest(const OpenRequest& request) {
    if (request.creation < CREATE_NEW || request.creation > TRUNCATE_EXISTING) {
        return false;
    }
    return request.creation != TRUNCATE_EXISTING || (request.access & GENERIC_WRITE);
}

bool truncates(DWORD creation) {
    return creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
}

int descriptorFlags(const OpenRequest& request, bool create) {
    bool write = (request.access & GENERIC_WRITE) || truncates(request.creation);
    int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
    // An existing name is opened without waiting: a FIFO put in place of a file is refused,
    // never waited on.
    return create ? flags | O_CREAT | O_EXCL : flags | O_NONBLOCK;
}

// The checks an existing file must pass before anything about it changes. Only regular files
// open: the device has no FIFOs or devices, and a folder is refused as the platform refuses it.
DWORD checkExisting(const struct stat& info, const OpenRequest& request) {
    if (!S_ISREG(info.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    if (request.creation == CREATE_NEW) {
        return ERROR_FILE_EXISTS;
    }
    bool changes = (request.access & GENERIC_WRITE) || truncates(request.creation);
    if (changes && isReadOnly(info)) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

HANDLE openExisting(const MappedPath& mapped, const OpenRequest& request) {
    struct stat info;
    if (stat(mapped.host.c_str(), &info) != 0) {
        return fail(errorFromErrno(errno));
    }
    if (DWORD error = checkExisting(info, request)) {
        return fail(error);
    }
    int descriptor = open(mapped.host.c_str(), descriptorFlags(request, false));
    if (descriptor < 0) {
        return fail(errorFromErrno(errno));
    }
    // What was opened must be what was checked: something else may have taken its name since.
    struct stat opened;
    if (fstat(descriptor, &opened) != 0 || FileIdentity::of(opened) != FileIdentity::of(info) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return fail(ERROR_ACCESS_DENIED);
    }
    // Sharing is settled before the file changes: a refused open truncates nothing.
    DWORD error;
    auto file = OpenFile::claim(descriptor, request.access, request.shareMode, error);
    if (!file) {
        return fail(error);
    }
    if (truncates(request.creation) && (countChange(), ftruncate(descriptor, 0) != 0)) {
        return fail(errorFromErrno(errno));
    }
    bool reportsExisting = request.creation == CREATE_ALWAYS || request.creation == OPEN_ALWAYS;
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return addHandle(std::move(file));
}

HANDLE createNew(const MappedPath& mapped, const OpenRequest& request) {
    countChange();
    int descriptor = open(mapped.host.c_str(), descriptorFlags(request, true),
                          modeForAttributes(request.attributes));
    if (descriptor < 0) {
        // Someone else made it in the meantime.
        return fail(errno == EEXIST ? ERROR_FILE_EXISTS : errorFromErrno(errno));
    }
    DWORD error;
    auto file = OpenFile::claim(descriptor, request.access, request.shareMode, error);
    if (!file) {
        return fail(error);
    }
    SetLastError(ERROR_SUCCESS);
    return addHandle(std::move(file));
}

HANDLE createFile(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                  DWORD creation, DWORD flagsAndAttributes, HANDLE) {
    OpenRequest request{access, shareMode, creation, flagsAndAttributes};
    if (!path) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    if (!validRequest(request)) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    MappedPath mapped;
    if (DWORD error = mapDevicePath(wince::wideView(path), mapped)) {
        return fail(error);
    }
    if (mapped.isRoot) {
        return fail(ERROR_ACCESS_DENIED);
    }
    if (!mapped.parentExists) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    if (mapped.exists) {
        return openExisting(mapped, request);
    }
    if (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) {
        return fail(ERROR_FILE_NOT_FOUND);
    }
    return createNew(mapped, request);
}

} // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flagsAndAttributes,
                          HANDLE templateFile) {
    return wince::trace::traced(
        wince::trace::Channel::file, __func__,
        createFile(path, access, shareMode, security, creation, flagsAndAttributes, templateFile),
        path, access, shareMode, security, creation, flagsAndAttributes, templateFile);
}

} // extern "C"
