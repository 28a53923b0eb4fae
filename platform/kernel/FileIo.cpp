// Reading, writing and positioning open files, and closing handles.
#include "FaultInjection.h"
#include "HostErrors.h"
#include "OpenFiles.h"

#include "Trace.h"

#include <windows.h>

#include <unistd.h>

#include <cerrno>
#include <limits>

using namespace wince::kernel;

namespace {

// A handle of another kind, such as a file search, fails the typed lookup just as an unknown one
// does. The returned pointer shares ownership, so the file object lasts through the call even if
// another thread closes the handle meanwhile.
std::shared_ptr<OpenFile> fileOf(HANDLE handle) {
    auto file = objectOf<OpenFile>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

// Whole transfers: the host may move fewer bytes per call than asked.
template <typename Transfer>
bool transferAll(Transfer transfer, size_t bytes, DWORD* done) {
    size_t moved = 0;
    while (moved < bytes) {
        ssize_t n = transfer(moved, bytes - moved);
        // A signal interrupted the call before it moved anything, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *done = static_cast<DWORD>(moved);
            return false;
        }
        // No progress without an error ends the transfer as a success. For a read this is the end
        // of the file, which the caller recognises by a count smaller than it asked for.
        if (n == 0) {
            break;
        }
        // If 10 bytes are asked for and the host moves 6, the next round asks for 4 at offset 6.
        moved += size_t(n);
    }
    *done = static_cast<DWORD>(moved);
    return true;
}

// The position a move leads to, or the error that refuses it.
DWORD targetPosition(const OpenFile& file, int64_t distance, DWORD moveMethod, int64_t& position) {
    int64_t origin = 0;
    if (moveMethod == FILE_CURRENT) {
        // Moving by 0 from the current position only reports it; the file position stays as it
        // was.
        origin = lseek(file.descriptor(), 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat info;
        origin = fstat(file.descriptor(), &info) == 0 ? info.st_size : 0;
    } else if (moveMethod != FILE_BEGIN) {
        return ERROR_INVALID_PARAMETER;
    }
    // The sum is checked for overflow first, so that a huge distance cannot wrap round to a
    // position that looks valid.
    if (__builtin_add_overflow(origin, distance, &position)) {
        return ERROR_INVALID_PARAMETER;
    }
    return position < 0 ? ERROR_NEGATIVE_SEEK : ERROR_SUCCESS;
}

BOOL readFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    DWORD ignored;
    // The count always has somewhere to go, so transferAll needs no null check. It is zeroed
    // before any check, so a refused call reports 0 bytes.
    LPDWORD done = bytesRead ? bytesRead : &ignored;
    *done = 0;
    auto file = fileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A null buffer is accepted when no bytes are asked for, as the transfer loop then makes no
    // host call.
    if (!buffer && bytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* bytes = static_cast<char*>(buffer);
    auto transfer = [&](size_t offset, size_t n) {
        return read(file->descriptor(), bytes + offset, n);
    };
    return transferAll(transfer, bytesToRead, done) ? TRUE : failWithErrno();
}

BOOL writeFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED) {
    DWORD ignored;
    LPDWORD done = bytesWritten ? bytesWritten : &ignored;
    *done = 0;
    auto file = fileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!buffer && bytesToWrite) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    auto* bytes = static_cast<const char*>(buffer);
    auto transfer = [&](size_t offset, size_t n) {
        return write(file->descriptor(), bytes + offset, n);
    };
    // The change is counted only after all the checks, so a refused write does not use up a
    // number. At the crash point half the bytes, rounded down, are written before the process
    // dies: 5 of 10, or 3 of 7.
    if (crashesAtThisChange()) {
        transferAll(transfer, bytesToWrite / 2, done);
        crash();
    }
    return transferAll(transfer, bytesToWrite, done) ? TRUE : failWithErrno();
}

// Without distanceHigh the distance is a signed 32-bit value and the new position must fit in
// 32 bits; with it, the two form one signed 64-bit distance.
DWORD setFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
    auto file = fileOf(handle);
    if (!file) {
        return INVALID_SET_FILE_POINTER;
    }
    // The low half passes through uint32_t so that its sign bit does not spread over the high
    // half. High -1 with low -16 gives 0xFFFFFFFFFFFFFFF0, which is a move by -16.
    int64_t move = distanceHigh
                       ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                       : int64_t(distance);
    int64_t position = 0;
    DWORD error = targetPosition(*file, move, moveMethod, position);
    // The largest position allowed here is 0xFFFFFFFE, because 0xFFFFFFFF is the failure value.
    if (!error && !distanceHigh && position > int64_t(std::numeric_limits<uint32_t>::max() - 1)) {
        error = ERROR_INVALID_PARAMETER;
    }
    // The file moves only once the target has passed every check, so a refused move leaves the
    // position alone.
    if (!error && lseek(file->descriptor(), position, SEEK_SET) < 0) {
        error = wince::kernel::errorFromErrno(errno);
    }
    if (error) {
        SetLastError(error);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) {
        *distanceHigh = LONG(position >> 32);
    }
    // A position whose low half looks like the failure value is told apart by the last error.
    if (DWORD(position) == INVALID_SET_FILE_POINTER) {
        SetLastError(ERROR_SUCCESS);
    }
    return DWORD(position);
}

DWORD getFileSize(HANDLE handle, LPDWORD sizeHigh) {
    auto file = fileOf(handle);
    struct stat info;
    if (!file || fstat(file->descriptor(), &info) != 0) {
        if (file) {
            failWithErrno();
        }
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(info.st_size);
    if (sizeHigh) {
        *sizeHigh = DWORD(size >> 32);
    }
    // A file of 4294967295 bytes has a low half equal to the failure value; clearing the last
    // error lets the caller tell the two apart.
    if (DWORD(size) == INVALID_FILE_SIZE) {
        SetLastError(ERROR_SUCCESS);
    }
    return DWORD(size);
}

BOOL setEndOfFile(HANDLE handle) {
    auto file = fileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    countChange();
    // The current position becomes the file's length. A position before the end cuts the file, and
    // one past the end extends it with zero bytes.
    off_t position = lseek(file->descriptor(), 0, SEEK_CUR);
    return position >= 0 && ftruncate(file->descriptor(), position) == 0 ? TRUE : failWithErrno();
}

BOOL flushFileBuffers(HANDLE handle) {
    auto file = fileOf(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return fsync(file->descriptor()) == 0 ? TRUE : failWithErrno();
}

BOOL closeHandle(HANDLE handle) {
    auto object = objectOf(handle);
    // File searches answer false here and are refused, since they close through FindClose.
    if (!object || !object->closesWithCloseHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // This drops only the table's share. A call still running in another thread holds its own, and
    // the object goes when that one is released.
    removeHandle(handle);
    return TRUE;
}

} // namespace

extern "C" {

// The work runs while the arguments of traced are evaluated, so it is complete before tracing
// starts. The calls below follow the same pattern.
BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                readFile(handle, buffer, bytesToRead, bytesRead, overlapped),
                                handle, buffer, bytesToRead, bytesRead, overlapped);
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                writeFile(handle, buffer, bytesToWrite, bytesWritten, overlapped),
                                handle, buffer, bytesToWrite, bytesWritten, overlapped);
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                setFilePointer(handle, distance, distanceHigh, moveMethod), handle,
                                distance, distanceHigh, moveMethod);
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    return wince::trace::traced(wince::trace::Channel::file, __func__,
                                getFileSize(handle, sizeHigh), handle, sizeHigh);
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, setEndOfFile(handle),
                                handle);
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, flushFileBuffers(handle),
                                handle);
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, closeHandle(handle), handle);
}

} // extern "C"
