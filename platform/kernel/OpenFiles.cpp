#include "OpenFiles.h"

#include <windows.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace wince::kernel {

namespace {

// The bytes a handle locks (shared) to say what it does and what it refuses. They lie far past
// any data, so reads and writes never meet them.
constexpr off_t markBase = off_t(1) << 62;
enum Mark : off_t {
    opened = markBase,           // every handle, so that an open file is known
    reading = markBase + 1,      // the handle reads
    writing = markBase + 2,      // the handle writes
    refusesRead = markBase + 3,  // the handle does not share reading
    refusesWrite = markBase + 4, // the handle does not share writing
};

bool reads(DWORD access) {
    return access & GENERIC_READ;
}
bool writes(DWORD access) {
    return access & GENERIC_WRITE;
}
bool usesTheFile(DWORD access) {
    return reads(access) || writes(access);
}

struct flock byteLock(short type, off_t byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

// Whether a handle on another open file description holds the byte.
bool heldElsewhere(int descriptor, Mark mark) {
    struct flock lock = byteLock(F_WRLCK, mark);
    return fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool mark(int descriptor, Mark mark) {
    struct flock lock = byteLock(F_RDLCK, mark);
    return fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// Each side must share what the other side uses. A handle without read or write access (a
// query handle) takes no part in sharing, on either side.
bool compatible(int descriptor, DWORD access, DWORD shareMode) {
    if (!usesTheFile(access)) {
        return true;
    }
    return !(reads(access) && heldElsewhere(descriptor, refusesRead)) &&
           !(writes(access) && heldElsewhere(descriptor, refusesWrite)) &&
           !(!(shareMode & FILE_SHARE_READ) && heldElsewhere(descriptor, reading)) &&
           !(!(shareMode & FILE_SHARE_WRITE) && heldElsewhere(descriptor, writing));
}

bool markAll(int descriptor, DWORD access, DWORD shareMode) {
    bool uses = usesTheFile(access);
    for (auto [wanted, byte] : {std::pair{true, opened}, std::pair{reads(access), reading},
                                std::pair{writes(access), writing},
                                std::pair{uses && !(shareMode & FILE_SHARE_READ), refusesRead},
                                std::pair{uses && !(shareMode & FILE_SHARE_WRITE), refusesWrite}}) {
        if (wanted && !mark(descriptor, byte)) {
            return false;
        }
    }
    return true;
}

// Checking and marking are one step among all processes: an exclusive flock() of the file,
// which does not meet the byte locks, is held between them.
bool checkAndMark(int descriptor, DWORD access, DWORD shareMode) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    bool claimed =
        compatible(descriptor, access, shareMode) && markAll(descriptor, access, shareMode);
    flock(descriptor, LOCK_UN);
    return claimed;
}

// A descriptor of the host file only to look at its marks; -1 for what cannot be a handle's.
int probe(const std::filesystem::path& host) {
    return open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

std::shared_ptr<OpenFile> OpenFile::claim(int descriptor, DWORD access, DWORD shareMode,
                                          DWORD& error) {
    if (!checkAndMark(descriptor, access, shareMode)) {
        close(descriptor);
        error = ERROR_SHARING_VIOLATION;
        return nullptr;
    }
    error = ERROR_SUCCESS;
    return std::shared_ptr<OpenFile>(new OpenFile(descriptor, access));
}

OpenFile::~OpenFile() {
    close(descriptor_);
}

bool OpenFile::canRead() const {
    return reads(access_);
}
bool OpenFile::canWrite() const {
    return writes(access_);
}

bool sharingAllows(const std::filesystem::path& host, DWORD access, DWORD shareMode) {
    int descriptor = probe(host);
    if (descriptor < 0) {
        return true;
    }
    bool allowed = compatible(descriptor, access, shareMode);
    close(descriptor);
    return allowed;
}

bool isOpen(const std::filesystem::path& host) {
    int descriptor = probe(host);
    if (descriptor < 0) {
        return false;
    }
    bool open = heldElsewhere(descriptor, opened);
    close(descriptor);
    return open;
}

} // namespace wince::kernel
