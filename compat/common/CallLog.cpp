/*
 * Formats each call into a fixed buffer and appends it to the log as one line; any failure on the
 * way silently drops that line.
 */
#include "CallLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr DWORD longestLine = 512;
constexpr WCHAR defaultName[] = L"cecompat.log";

// The file is opened for each line, so that every module of the process appends to it in turn.
HANDLE openLog() {
    WCHAR path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"CECOMPAT_LOG", path, MAX_PATH);
    // The result is 0 when the variable is unset and the size needed when the path does not fit;
    // both fall back to the temporary folder.
    if (length == 0 || length >= MAX_PATH) {
        DWORD folder = GetTempPathW(MAX_PATH, path);
        if (folder == 0 || folder + sizeof(defaultName) / sizeof(WCHAR) > MAX_PATH) {
            return INVALID_HANDLE_VALUE;
        }
        lstrcatW(path, defaultName);
    }
    return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

void logCall(const char* format, ...) {
    char line[longestLine];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof(line) - 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    // vsnprintf returns the length it wanted: 600 is cut to the 510 characters that were stored,
    // and the newline replaces the terminator.
    length = length < int(sizeof(line) - 1) ? length : int(sizeof(line) - 2); // a long line is cut
    line[length++] = '\n';
    HANDLE log = openLog();
    if (log == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(log, line, DWORD(length), &written, nullptr);
    CloseHandle(log);
}
