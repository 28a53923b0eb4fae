// Image files are read and written through the device's own file API, so that device paths,
// sharing and error codes are the platform's.
#include "ImagingPrivate.h"

#include <windows.h>

namespace wince::imaging {

namespace {

// No skin or photo comes near this; a larger file is refused rather than read into memory.
constexpr DWORD maximumImageFileBytes = 64u * 1024 * 1024;

HRESULT lastErrorResult() {
    DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

HRESULT readAll(HANDLE file, std::vector<uint8_t>& bytes) {
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        return lastErrorResult();
    }
    if (high != 0 || size > maximumImageFileBytes) {
        return E_FAIL;
    }
    bytes.resize(size);
    DWORD done = 0;
    while (done < size) {
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + done, size - done, &read, nullptr)) {
            return lastErrorResult();
        }
        if (read == 0) {
            break; // the file shrank while it was read
        }
        done += read;
    }
    bytes.resize(done);
    return S_OK;
}

} // namespace

HRESULT readImageFile(const WCHAR* fileName, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return lastErrorResult();
    }
    HRESULT hr = readAll(file, bytes);
    CloseHandle(file);
    return hr;
}

HRESULT writeImageFile(const WCHAR* fileName, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return lastErrorResult();
    }
    HRESULT hr = S_OK;
    DWORD done = 0;
    while (hr == S_OK && done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, DWORD(bytes.size()) - done, &written, nullptr)) {
            hr = lastErrorResult();
        } else if (written == 0) {
            hr = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        }
        done += written;
    }
    if (!CloseHandle(file) && hr == S_OK) {
        hr = lastErrorResult();
    }
    return hr;
}

} // namespace wince::imaging
