// FindFirstFileW / FindNextFileW / FindClose: a snapshot of a folder's matching entries, sorted
// by name without regard to case, as the device's file system reports them.
#include "FileAttributes.h"
#include "Handles.h"
#include "Paths.h"
#include "Trace.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace wince::kernel;

namespace {

// For a link, info describes the target while name stays the link's own.
struct FoundEntry {
    std::u16string name;
    struct stat info;
};

// The entries are fixed when the search starts, so later changes to the folder do not show up in
// it. The pointers next() returns point into that list and last as long as the search does.
class FileSearch final : public KernelObject {
public:
    explicit FileSearch(std::vector<FoundEntry> entries) : entries_(std::move(entries)) {}
    bool closesWithCloseHandle() const override { return false; }

    // The next entry, or nothing when all have been reported.
    const FoundEntry* next() { return next_ < entries_.size() ? &entries_[next_++] : nullptr; }

private:
    std::vector<FoundEntry> entries_;
    size_t next_ = 0;
};

// '*' matches any run of characters, '?' exactly one; "*.*" matches every name, as on Windows.
bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    // Without this case the pattern would demand a dot and miss a name such as "README".
    if (pattern == u"*.*") {
        return true;
    }
    // starPattern is the place of the last '*' seen, and starName is where in the name the text
    // after that '*' is currently being tried.
    size_t n = 0, p = 0, starPattern = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || wince::foldCase(pattern[p]) == wince::foldCase(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // The star is first tried as matching nothing.
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::u16string_view::npos) {
            // On a mismatch the last star takes in one more character and matching resumes just
            // after it. With "a*bc" and "abbc", the first 'b' fits but the second meets 'c', so
            // the star takes the first 'b' and the rest "bc" matches.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run, so "ab*" accepts "ab".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

// A name is reported when the platform could name it back: it fits the find data, it is valid
// UTF-8, and what it is stays inside the device root.
bool reportable(const std::string& hostName, const std::u16string& name) {
    // The strict length limit leaves room for the closing zero in cFileName. Converting the name
    // back and comparing rejects host names that did not survive the conversion.
    return hostName != "." && hostName != ".." && name.size() < MAX_PATH &&
           wince::toUtf8(name) == hostName;
}

// What an entry is, a link described by where it leads; false for a link that leads outside
// the root or nowhere.
bool describe(const fs::path& entry, struct stat& info) {
    if (lstat(entry.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISLNK(info.st_mode)) {
        return true;
    }
    auto target = resolveInsideRoot(entry);
    // stat overwrites the link's own data in info with the target's.
    return target && stat(target->c_str(), &info) == 0;
}

std::vector<FoundEntry> matchingEntries(const fs::path& folder, std::u16string_view pattern) {
    std::vector<FoundEntry> found;
    // A folder that cannot be opened counts as having no matches, which findFirstFile reports as
    // ERROR_FILE_NOT_FOUND.
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        return found;
    }
    while (dirent* entry = readdir(listing)) {
        std::string hostName = entry->d_name;
        std::u16string name = wince::fromUtf8(hostName);
        if (!reportable(hostName, name) || !matchesPattern(name, pattern)) {
            continue;
        }
        struct stat info;
        if (!describe(folder / hostName, info)) {
            continue;
        }
        // Sockets, pipes and devices are left out, as the platform attributes cover just files and
        // folders.
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
            found.push_back({std::move(name), info});
        }
    }
    closedir(listing);
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
        int order = wince::compareIgnoreCase(a.name, b.name);
        // The host may hold both "a" and "A" in one folder. The exact comparison breaks such ties,
        // so that the result does not depend on the order in which readdir lists them.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return found;
}

void fill(const FoundEntry& entry, WIN32_FIND_DATAW& data) {
    // Clearing the whole structure also supplies the closing zero of cFileName, which the copy
    // below does not write.
    data = WIN32_FIND_DATAW();
    data.dwFileAttributes = attributesOf(entry.info);
    data.ftCreationTime = fileTimeOf(entry.info.st_ctim);
    data.ftLastAccessTime = fileTimeOf(entry.info.st_atim);
    data.ftLastWriteTime = fileTimeOf(entry.info.st_mtim);
    if (!S_ISDIR(entry.info.st_mode)) {
        // A size of 5368709120 bytes is split into high 1 and low 1073741824. Folders keep 0 in
        // both.
        data.nFileSizeHigh = DWORD(uint64_t(entry.info.st_size) >> 32);
        data.nFileSizeLow = DWORD(entry.info.st_size);
    }
    entry.name.copy(data.cFileName, entry.name.size());
}

HANDLE fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

HANDLE findFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    if (!data) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string_view full = wince::wideView(pattern);
    size_t split = full.find_last_of(u"\\/");
    // The separator stays with the folder, so "\*.txt" still searches "\" and not an empty path. A
    // pattern with no separator searches the root.
    std::u16string_view folderPath = split == full.npos ? u"\\" : full.substr(0, split + 1);
    std::u16string_view namePattern = split == full.npos ? full : full.substr(split + 1);
    MappedPath folder;
    if (DWORD error = mapDevicePath(folderPath, folder)) {
        return fail(error);
    }
    if (!folder.exists || !fs::is_directory(folder.host)) {
        return fail(ERROR_PATH_NOT_FOUND);
    }
    auto entries = matchingEntries(folder.host, namePattern);
    if (entries.empty()) {
        return fail(ERROR_FILE_NOT_FOUND);
    }
    auto search = std::make_shared<FileSearch>(std::move(entries));
    // The list is not empty here, so next() returns an entry. The first one is used up now, and
    // FindNextFileW goes on with the second.
    fill(*search->next(), *data);
    return addHandle(std::move(search));
}

BOOL findNextFile(HANDLE handle, LPWIN32_FIND_DATAW data) {
    auto search = objectOf<FileSearch>(handle);
    if (!search || !data) {
        // A null data pointer is refused before next() is called, so no entry is lost.
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Once the entries run out the index stays at the end, so further calls keep giving
    // ERROR_NO_MORE_FILES.
    const FoundEntry* entry = search->next();
    if (!entry) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(*entry, *data);
    return TRUE;
}

BOOL findClose(HANDLE handle) {
    // The counterpart of the test in CloseHandle: only a file search may be closed here, so an
    // open file's handle is refused.
    if (!objectOf<FileSearch>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    removeHandle(handle);
    return TRUE;
}

} // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, findFirstFile(pattern, data),
                                pattern, data);
}

BOOL WINAPI FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, findNextFile(handle, data),
                                handle, data);
}

BOOL WINAPI FindClose(HANDLE handle) {
    return wince::trace::traced(wince::trace::Channel::file, __func__, findClose(handle), handle);
}

} // extern "C"
