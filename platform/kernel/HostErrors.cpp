/*
 * Turns host errno values into platform error codes, and gives failing calls one step that sets
 * the last error and returns FALSE.
 */
#include "HostErrors.h"

#include <windows.h>

#include <cerrno>

namespace wince::kernel {

uint32_t errorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ELOOP:
        return ERROR_BAD_PATHNAME;
    // A host error with no case above, such as EIO, still becomes a failure code and never
    // ERROR_SUCCESS.
    default:
        return ERROR_GEN_FAILURE;
    }
}

int failWithErrno() {
    // errno must still be the failed call's, so call this before anything else that may change it.
    SetLastError(errorFromErrno(errno));
    return FALSE;
}

} // namespace wince::kernel
