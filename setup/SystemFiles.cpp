/*
 * Puts files in place by renaming, so that a copy cut short does not end up under the target's
 * name. replaceWithCopy writes the whole copy beside the target and then lets takePlaceOf rename
 * it, while restoreSaved renames the saved file directly. Comparing contents reads both files in
 * equal chunks.
 */
#include "setup/SystemFiles.h"

#ifndef UNDER_CE
// A Windows CE call that desktop Windows lacks; compat/ supplies it for a desktop run.
extern "C" BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source);
#endif

namespace {

// Appended to the full target path, so the copy lies in the target's directory and a rename is
// enough to put it in place.
constexpr WCHAR unfinishedSuffix[] = TEXT(".new");
constexpr DWORD comparisonChunk = 4096;

class OpenedFile {
public:
    explicit OpenedFile(const SystemPath& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenedFile() {
        if (isOpen()) {
            CloseHandle(handle_);
        }
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Fills as much of `buffer` as the file still holds; false when reading fails.
    bool read(BYTE* buffer, DWORD size, DWORD& got) {
        got = 0;
        // ReadFile may return fewer bytes than asked for; filling the chunk means that a short one
        // marks the end of the file.
        while (got < size) {
            DWORD read = 0;
            if (!ReadFile(handle_, buffer + got, size - got, &read, nullptr)) {
                return false;
            }
            if (read == 0) {
                break;
            }
            got += read;
        }
        return true;
    }

private:
    HANDLE handle_;
};

SystemPath unfinishedCopyOf(const SystemPath& target) {
    return target + unfinishedSuffix;
}

// The copy's name becomes the target's in one step, whether the target is there or not.
bool takePlaceOf(const SystemPath& copy, const SystemPath& target) {
    // MoveFileW fails when the new name exists, so it serves only a free one.
    if (!fileExists(target)) {
        return MoveFileW(copy.c_str(), target.c_str()) != FALSE;
    }
    return DeleteAndRenameFile(target.c_str(), copy.c_str()) != FALSE;
}

} // namespace

bool fileExists(const SystemPath& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool sameContents(const SystemPath& first, const SystemPath& second) {
    OpenedFile a(first), b(second);
    if (!a.isOpen() || !b.isOpen()) {
        return false;
    }
    BYTE chunkA[comparisonChunk], chunkB[comparisonChunk];
    for (;;) {
        DWORD gotA = 0, gotB = 0;
        if (!a.read(chunkA, comparisonChunk, gotA) || !b.read(chunkB, comparisonChunk, gotB) ||
            gotA != gotB) {
            return false;
        }
        for (DWORD i = 0; i < gotA; ++i) {
            if (chunkA[i] != chunkB[i]) {
                return false;
            }
        }
        // Both files ended here. A file of exactly 4096 bytes takes a second round, which reads 0
        // bytes from each.
        if (gotA < comparisonChunk) {
            return true;
        }
    }
}

bool replaceWithCopy(const SystemPath& source, const SystemPath& target) {
    SystemPath copy = unfinishedCopyOf(target);
    DeleteFileW(copy.c_str());
    if (!CopyFileW(source.c_str(), copy.c_str(), FALSE)) {
        return false;
    }
    if (!takePlaceOf(copy, target)) {
        DeleteFileW(copy.c_str());
        return false;
    }
    return true;
}

// The saved file is moved, not copied: after success its name is free, and a later removeHooks
// does not find it again.
bool restoreSaved(const SystemPath& saved, const SystemPath& original) {
    return takePlaceOf(saved, original);
}

void removeUnfinishedCopy(const SystemPath& target) {
    DeleteFileW(unfinishedCopyOf(target).c_str());
}
