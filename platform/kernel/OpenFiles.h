// Files opened with CreateFileW. Sharing modes are enforced between the open handles of this
// process, as the platform enforces them between every handle on a file.
#pragma once

#include "Handles.h"

#include <windef.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>

namespace wince::kernel {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;

    static FileIdentity of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
};

class OpenFile final : public KernelObject {
public:
    OpenFile(int descriptor, FileIdentity identity, DWORD access, DWORD shareMode);
    ~OpenFile() override;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }
    bool canRead() const;
    bool canWrite() const;

private:
    friend bool sharingAllows(FileIdentity, DWORD, DWORD);
    int descriptor_;
    FileIdentity identity_;
    DWORD access_;
    DWORD shareMode_;
};

// Whether a new handle with this access and sharing may be opened beside those already open.
bool sharingAllows(FileIdentity file, DWORD access, DWORD shareMode);
// Whether any handle of this process has the file open: such a file cannot be deleted or moved.
bool isOpen(FileIdentity file);

} // namespace wince::kernel
