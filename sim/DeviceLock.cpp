/*
 * Takes the lock by polling flock without blocking, because a blocking call has no time limit of
 * its own. The descriptor in the returned object is the lock: it lives as long as the object does.
 */
#include "DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace wmsim {

namespace {

constexpr auto busyWait = std::chrono::seconds(5);
constexpr auto retryInterval = std::chrono::milliseconds(20);

} // namespace

std::unique_ptr<DeviceLock> DeviceLock::take(const std::filesystem::path& root,
                                             std::string* error) {
    // O_CLOEXEC below keeps a program started through exec from inheriting the descriptor, which
    // would hold the lock beyond this object's life.
    std::filesystem::path file = root / deviceLockName;
    // Never through a link: the lock belongs to this device folder and no other.
    int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        *error = "cannot open the device's lock file " + file.string() + ": " +
                 (errno == ELOOP ? "it is a link" : strerror(errno));
        return nullptr;
    }
    // The steady clock keeps the wait at about five seconds even if the system time is changed
    // meanwhile.
    auto deadline = std::chrono::steady_clock::now() + busyWait;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            close(descriptor);
            *error =
                "the device is busy: another wmsim command is still working on " + root.string();
            return nullptr;
        }
        std::this_thread::sleep_for(retryInterval);
    }
    return std::unique_ptr<DeviceLock>(new DeviceLock(descriptor));
}

// Closing releases the lock. The file itself stays, so that later commands lock the same one.
DeviceLock::~DeviceLock() {
    close(descriptor_);
}

} // namespace wmsim
