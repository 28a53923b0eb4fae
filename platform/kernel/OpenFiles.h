// Files opened with CreateFileW. Sharing modes hold between every handle on a file, in this
// process and in every other process of the device, as the platform enforces them: each handle
// marks what it does and what it refuses with open file description locks on bytes far beyond
// any file's data, which the host releases when the handle's descriptor closes, also when a
// process dies.
#pragma once

#include "Handles.h"

#include <windef.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <memory>

namespace wince::kernel {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;

    static FileIdentity of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
};

class OpenFile final : public KernelObject {
public:
    // Takes over the descriptor (readable, and writable when the access writes) and claims the
    // handle's part in sharing. Null with ERROR_SHARING_VIOLATION when a handle already open on
    // the file refuses this one or is refused by it; the descriptor is closed then.
    static std::shared_ptr<OpenFile> claim(int descriptor, DWORD access, DWORD shareMode,
                                           DWORD& error);
    ~OpenFile() override;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }
    bool canRead() const;
    bool canWrite() const;

private:
    OpenFile(int descriptor, DWORD access) : descriptor_(descriptor), access_(access) {}
    int descriptor_;
    DWORD access_;
};

// Whether a handle with this access and sharing could be opened on the host file now.
bool sharingAllows(const std::filesystem::path& host, DWORD access, DWORD shareMode);
// Whether any handle of any process has the file open: such a file cannot be deleted, moved or
// replaced.
bool isOpen(const std::filesystem::path& host);

} // namespace wince::kernel
