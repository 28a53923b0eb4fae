// Mutexes: CreateMutexW, ReleaseMutex and WaitForSingleObject. A mutex is owned by one thread at
// a time, which may wait for it again and must release it as often. A named mutex is shared by
// every process of the device, as on the device: here it is a file in the device folder, whose
// first byte each process with a handle holds a shared lock on (so that CreateMutexW can tell an
// existing mutex) and whose second byte its owner holds an exclusive lock on. The host lets go
// of the locks of a process that dies; the owner marks the file while it owns the mutex, so the
// next waiter learns of the death (WAIT_ABANDONED), as the device tells it.
#include "Handles.h"
#include "Trace.h"
#include "platform/base/Unicode.h"
#include "platform/device/Device.h"

#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace wince::kernel;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

constexpr off_t presenceByte = 0;
constexpr off_t ownershipByte = 1;
constexpr auto pollInterval = std::chrono::milliseconds(5);

bool lockByte(int file, off_t byte, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(file, F_OFD_SETLK, &lock) == 0;
}

// The device-wide part of a named mutex: its file, with this process's shared lock held.
class SharedLockFile {
public:
    // -1 when there is no device or the file cannot be opened.
    explicit SharedLockFile(std::u16string_view name, bool& existed) {
        auto* device = wince::device::Device::current();
        if (!device) {
            return;
        }
        uint64_t hash = 14695981039346656037ull; // FNV-1a: a file name of fixed length
        for (char16_t c : name) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        char fileName[40];
        snprintf(fileName, sizeof fileName, "mutex-%016llx.lock", (unsigned long long)hash);
        auto path = device->root() / fileName;
        file_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file_ >= 0) {
            existed = !lockByte(file_, presenceByte, F_WRLCK);
            lockByte(file_, presenceByte, F_RDLCK);
        }
    }
    ~SharedLockFile() {
        if (file_ >= 0) {
            close(file_);
        }
    }
    SharedLockFile(const SharedLockFile&) = delete;
    SharedLockFile& operator=(const SharedLockFile&) = delete;

    bool isOpen() const { return file_ >= 0; }

    // False while another process owns it. `abandoned` says its last owner died owning it.
    bool tryOwn(bool& abandoned) {
        if (!lockByte(file_, ownershipByte, F_WRLCK)) {
            return false;
        }
        char mark = 0;
        abandoned = pread(file_, &mark, 1, ownershipByte) == 1 && mark == 1;
        mark = 1;
        (void)!pwrite(file_, &mark, 1, ownershipByte);
        return true;
    }

    void disown() {
        char mark = 0;
        (void)!pwrite(file_, &mark, 1, ownershipByte);
        lockByte(file_, ownershipByte, F_UNLCK);
    }

private:
    int file_ = -1;
};

class Mutex final : public KernelObject {
public:
    explicit Mutex(std::unique_ptr<SharedLockFile> shared) : shared_(std::move(shared)) {}

    // WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT.
    DWORD wait(DWORD milliseconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        auto expired = [&] {
            return milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline;
        };
        std::unique_lock guard(lock_);
        DWORD thread = GetCurrentThreadId();
        if (owner_ == thread) {
            ++count_;
            return WAIT_OBJECT_0;
        }
        bool abandoned = false;
        for (;;) {
            if (owner_ == 0 && (!shared_ || shared_->tryOwn(abandoned))) {
                break;
            }
            if (expired()) {
                return WAIT_TIMEOUT;
            }
            released_.wait_for(guard, pollInterval);
        }
        owner_ = thread;
        count_ = 1;
        return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }

    bool release() {
        std::lock_guard guard(lock_);
        if (owner_ != GetCurrentThreadId()) {
            return false;
        }
        if (--count_ == 0) {
            owner_ = 0;
            if (shared_) {
                shared_->disown();
            }
            released_.notify_one();
        }
        return true;
    }

private:
    std::unique_ptr<SharedLockFile> shared_;
    std::mutex lock_;
    std::condition_variable released_;
    DWORD owner_ = 0; // thread identifiers are never 0
    DWORD count_ = 0;
};

// The named mutexes this process has handles to: a second CreateMutexW of a name gets the same.
struct NamedMutexes {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<Mutex>> byName;
};

NamedMutexes& namedMutexes() {
    static auto* mutexes = new NamedMutexes;
    return *mutexes;
}

std::shared_ptr<Mutex> namedMutex(std::u16string_view name, bool& existed) {
    auto& named = namedMutexes();
    std::lock_guard guard(named.lock);
    auto& slot = named.byName[std::u16string(name)];
    if (auto mutex = slot.lock()) {
        existed = true;
        return mutex;
    }
    auto shared = std::make_unique<SharedLockFile>(name, existed);
    if (!shared->isOpen()) {
        return nullptr;
    }
    auto mutex = std::make_shared<Mutex>(std::move(shared));
    slot = mutex;
    return mutex;
}

HANDLE createMutex(BOOL initialOwner, LPCWSTR name) {
    bool existed = false;
    std::shared_ptr<Mutex> mutex = name && *name ? namedMutex(wince::wideView(name), existed)
                                                 : std::make_shared<Mutex>(nullptr);
    if (!mutex) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    // An existing mutex is not taken: the caller learns it existed and waits for it.
    if (initialOwner && !existed) {
        mutex->wait(INFINITE);
    }
    HANDLE handle = addHandle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL releaseMutex(HANDLE handle) {
    auto mutex = objectOf<Mutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD waitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto mutex = objectOf<Mutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return mutex->wait(milliseconds);
}

} // namespace

extern "C" {

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
    return traced(Channel::sync, __func__, createMutex(initialOwner, name), security, initialOwner,
                  name);
}

BOOL WINAPI ReleaseMutex(HANDLE handle) {
    return traced(Channel::sync, __func__, releaseMutex(handle), handle);
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return traced(Channel::sync, __func__, waitForSingleObject(handle, milliseconds), handle,
                  milliseconds);
}

} // extern "C"
