/*
 * Wraps the platform's handle-based file calls into whole-file reads and writes that report
 * failure as false plus a text. Paths arrive as views and are copied into terminated strings
 * before a call. The text comes from the thread's last error, so it is taken right after the
 * failing call.
 */
#include "DeviceFiles.h"

#include "DeviceSession.h"

#include "platform/kernel/Paths.h"
#include "platform/base/Unicode.h"

namespace wmsim {

namespace {

constexpr DWORD chunkSize = 64 * 1024;

// A view need not end in a null character, which the platform's calls rely on; the owned copy
// supplies it.
std::u16string terminated(std::u16string_view path) {
    return std::u16string(path);
}

// Returns false so that a caller can fail and report in one statement. Call it before anything
// that may replace the last error.
bool failWith(const std::u16string& path, std::string* error) {
    *error = wince::toUtf8(path) + ": " + errorText(GetLastError());
    return false;
}

DWORD attributesOf(std::u16string_view path) {
    return GetFileAttributesW(terminated(path).c_str());
}

} // namespace

bool readDeviceFile(std::u16string_view path, std::string& bytes, std::string* error) {
    std::u16string name = terminated(path);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return failWith(name, error);
    }
    bytes.clear();
    std::string chunk(chunkSize, '\0');
    DWORD read = 0;
    BOOL ok;
    // A successful read of zero bytes marks the end of the file, while a failed read ends the loop
    // with ok false.
    while ((ok = ReadFile(file, chunk.data(), chunkSize, &read, nullptr)) && read > 0) {
        bytes.append(chunk.data(), read);
    }
    // Reported before CloseHandle, which could change the last error. The bytes read so far stay
    // in the output, so a caller must look at the result first.
    if (!ok) {
        failWith(name, error);
    }
    CloseHandle(file);
    return ok;
}

bool writeDeviceFile(std::u16string_view path, std::string_view bytes, std::string* error) {
    std::u16string name = terminated(path);
    // CREATE_ALWAYS empties an existing file on opening: from here on a failure does not bring the
    // old contents back.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return failWith(name, error);
    }
    bool ok = true;
    // 150000 bytes go out as 65536, 65536 and 18928. Empty input skips the loop and leaves an
    // empty file.
    for (size_t done = 0; ok && done < bytes.size();) {
        DWORD written = 0;
        DWORD size = DWORD(std::min<size_t>(chunkSize, bytes.size() - done));
        ok = WriteFile(file, bytes.data() + done, size, &written, nullptr) && written == size;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok) {
        failWith(name, error);
    }
    CloseHandle(file);
    return ok;
}

bool deleteDeviceFile(std::u16string_view path, std::string* error) {
    std::u16string name = terminated(path);
    return DeleteFileW(name.c_str()) || failWith(name, error);
}

bool deviceFileExists(std::u16string_view path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool deviceFolderExists(std::u16string_view path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool hostFileOf(std::u16string_view path, std::filesystem::path& host, std::string* error) {
    uint32_t code = 0;
    host = wince::kernel::hostPathOf(path, &code);
    if (host.empty()) {
        *error = wince::toUtf8(path) + ": " + errorText(code);
        return false;
    }
    return true;
}

std::u16string joinDevicePath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    // An empty folder stands for the device's root: "" and "a" give "\a".
    if (path.empty() || (path.back() != u'\\' && path.back() != u'/')) {
        path += u'\\';
    }
    return path + std::u16string(name);
}

} // namespace wmsim
