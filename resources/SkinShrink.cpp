#include "resources/SkinShrink.h"

#include "resources/ImageFiles.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr WCHAR markerFileName[] = TEXT("AlreadyScalled.txt");
constexpr char markerText[] = "Your resources are already scalled!";
constexpr WCHAR progressFileName[] = TEXT("ScalingInProgress.txt");
constexpr WCHAR shrinkMutexName[] = TEXT("Velmora_Haltora skin shrink");
// Longer than any shrink takes; a start that waits in vain shows the skin as it finds it.
constexpr DWORD shrinkWait = 60000;
constexpr WCHAR lineEnd = TEXT('\n');
constexpr WCHAR newFileSuffix[] = TEXT(".new");

bool exists(const WideString& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

WideString nameOf(const WideString& path) {
    return path.substr(path.rfind(TEXT('\\')) + 1); // npos + 1 is the whole path
}

// The names the progress file holds, one a line. A line a death cut short is cut off, so that
// the next note starts a line of its own.
std::vector<WideString> readProgress(const WideString& path) {
    std::vector<WideString> names;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return names;
    }
    DWORD size = GetFileSize(file, nullptr);
    WideString text(size == INVALID_FILE_SIZE ? 0 : size / sizeof(WCHAR), 0);
    DWORD read = 0;
    ReadFile(file, text.data(), DWORD(text.size() * sizeof(WCHAR)), &read, nullptr);
    text.resize(read / sizeof(WCHAR));
    size_t whole = text.rfind(lineEnd) + 1; // npos + 1 is 0: no line is whole
    if (whole * sizeof(WCHAR) != size) {
        SetFilePointer(file, LONG(whole * sizeof(WCHAR)), nullptr, FILE_BEGIN);
        SetEndOfFile(file);
    }
    for (size_t start = 0; start < whole;) {
        size_t end = text.find(lineEnd, start);
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    CloseHandle(file);
    return names;
}

// Appends the name and makes sure it is stored before the file it names is replaced.
void noteProgress(const WideString& path, const WideString& name) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    WideString line = name + lineEnd;
    DWORD written = 0;
    SetFilePointer(file, 0, nullptr, FILE_END);
    WriteFile(file, line.c_str(), DWORD(line.size() * sizeof(WCHAR)), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
}

// Written beside and renamed into place, so that the marker is never found half-written.
void writeMarker(const WideString& path) {
    WideString copy = path + newFileSuffix;
    HANDLE file = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    bool whole = WriteFile(file, markerText, DWORD(sizeof(markerText) - 1), &written, nullptr) &&
                 written == sizeof(markerText) - 1;
    CloseHandle(file);
    if (!whole || !MoveFileW(copy.c_str(), path.c_str())) {
        DeleteFileW(copy.c_str());
    }
}

void shrinkFile(const WideString& path, const std::vector<WideString>& done,
                const WideString& progress) {
    WideString copy = rescaledCopyOf(path);
    if (std::find(done.begin(), done.end(), nameOf(path)) != done.end()) {
        if (exists(copy)) {
            replaceByRescaledCopy(path); // noted, then interrupted before it took the place
        }
        return;
    }
    DeleteFileW(copy.c_str()); // half-written by an interrupted start
    if (writeRescaledCopy(path)) {
        noteProgress(progress, nameOf(path));
        replaceByRescaledCopy(path);
    }
}

void shrinkUnlessDone(const WideString& directory, const std::vector<WideString>& skinFiles) {
    WideString marker = directory + markerFileName;
    WideString progress = directory + progressFileName;
    DeleteFileW((marker + newFileSuffix).c_str()); // from a start that died writing it
    if (!exists(marker)) {
        std::vector<WideString> done = readProgress(progress);
        for (const WideString& path : skinFiles) {
            shrinkFile(path, done, progress);
        }
        writeMarker(marker);
    }
    DeleteFileW(progress.c_str());
}

} // namespace

void shrinkSkinOnce(const WideString& resourceDirectory, const std::vector<WideString>& skinFiles) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, shrinkMutexName);
    DWORD waited = mutex != nullptr ? WaitForSingleObject(mutex, shrinkWait) : WAIT_FAILED;
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        shrinkUnlessDone(resourceDirectory, skinFiles);
        ReleaseMutex(mutex);
    }
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
}
