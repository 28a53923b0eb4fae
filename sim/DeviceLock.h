// One wmsim command at a time on a device: an advisory lock on a file in the device folder,
// held while the command works on the device and let go when the process ends however it ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace wmsim {

class DeviceLock {
public:
    // Waits a few seconds for another command to finish; nothing, with the reason, when it does
    // not ("the device is busy") or the lock file cannot be opened.
    static std::unique_ptr<DeviceLock> take(const std::filesystem::path& root, std::string* error);
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    explicit DeviceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

// The lock file's name in the device folder.
constexpr char deviceLockName[] = "wmsim.lock";

} // namespace wmsim
