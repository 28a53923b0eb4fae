#include "OpenFiles.h"

#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace wince::kernel {

namespace {

struct OpenFileRegistry {
    std::mutex lock;
    std::map<FileIdentity, std::vector<const OpenFile*>> files;
};

// Never destroyed: files may still close while the process's statics are torn down (a font
// face cached by GDI holds its file open).
OpenFileRegistry& registry() {
    static auto* openFiles = new OpenFileRegistry;
    return *openFiles;
}

bool reads(DWORD access) {
    return access & GENERIC_READ;
}
bool writes(DWORD access) {
    return access & GENERIC_WRITE;
}
bool usesTheFile(DWORD access) {
    return reads(access) || writes(access);
}

} // namespace

OpenFile::OpenFile(int descriptor, FileIdentity identity, DWORD access, DWORD shareMode)
    : descriptor_(descriptor), identity_(identity), access_(access), shareMode_(shareMode) {
    auto& openFiles = registry();
    std::lock_guard guard(openFiles.lock);
    openFiles.files[identity_].push_back(this);
}

OpenFile::~OpenFile() {
    close(descriptor_);
    auto& openFiles = registry();
    std::lock_guard guard(openFiles.lock);
    auto& handles = openFiles.files[identity_];
    handles.erase(std::remove(handles.begin(), handles.end(), this), handles.end());
    if (handles.empty()) {
        openFiles.files.erase(identity_);
    }
}

bool OpenFile::canRead() const {
    return reads(access_);
}
bool OpenFile::canWrite() const {
    return writes(access_);
}

// Each side must share what the other side uses. A handle without read or write access (a query
// handle) takes no part in sharing, on either side.
bool sharingAllows(FileIdentity file, DWORD access, DWORD shareMode) {
    if (!usesTheFile(access)) {
        return true;
    }
    auto& openFiles = registry();
    std::lock_guard guard(openFiles.lock);
    auto found = openFiles.files.find(file);
    if (found == openFiles.files.end()) {
        return true;
    }
    return std::all_of(found->second.begin(), found->second.end(), [&](const OpenFile* other) {
        if (!usesTheFile(other->access_)) {
            return true;
        }
        bool newIsShared = (!reads(access) || (other->shareMode_ & FILE_SHARE_READ)) &&
                           (!writes(access) || (other->shareMode_ & FILE_SHARE_WRITE));
        bool otherIsShared = (!reads(other->access_) || (shareMode & FILE_SHARE_READ)) &&
                             (!writes(other->access_) || (shareMode & FILE_SHARE_WRITE));
        return newIsShared && otherIsShared;
    });
}

bool isOpen(FileIdentity file) {
    auto& openFiles = registry();
    std::lock_guard guard(openFiles.lock);
    return openFiles.files.count(file) != 0;
}

} // namespace wince::kernel
