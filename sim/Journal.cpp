#include "Journal.h"

#include "DeviceFiles.h"
#include "DeviceSession.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <algorithm>

namespace wmsim {

namespace {

bool failWith(const std::u16string& path, std::string* error) {
    *error = "cannot write the journal " + wince::toUtf8(path) + ": " + errorText(GetLastError());
    return false;
}

// Appends the text and flushes it to storage before returning.
bool append(const std::u16string& path, DWORD creation, std::string_view text, std::string* error) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return failWith(path, error);
    }
    DWORD written = 0;
    bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
              WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    if (!ok) {
        failWith(path, error);
    }
    CloseHandle(file);
    return ok;
}

} // namespace

bool Journal::begin(const std::u16string& path, const std::string& plan, std::string* error) {
    return append(path, CREATE_ALWAYS, plan + journalReady + "\n", error);
}

std::optional<std::vector<std::string>> Journal::read(const std::u16string& path) {
    std::string text, ignored;
    if (!deviceFileExists(path) || !readDeviceFile(path, text, &ignored)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // A torn last line (no line break) is a step whose note never finished: not reached.
    auto ready = std::find(lines.begin(), lines.end(), journalReady);
    if (ready == lines.end()) {
        lines.clear();
    }
    return lines;
}

// After a line break of its own, so that a note torn by a death stays a line of its own.
bool Journal::mark(const std::u16string& path, std::string_view step, std::string* error) {
    return append(path, OPEN_EXISTING, "\n" + std::string(step) + "\n", error);
}

void Journal::remove(const std::u16string& path) {
    DeleteFileW(path.c_str());
}

} // namespace wmsim
