// wmsim's own connection to a device: this process attaches to it, headless and with nothing
// logged, and then uses the platform's files, registry and modules as the device's own tools
// (such as its installer) do.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wmsim {

class DeviceLock;

// A session holds the device lock, so that one wmsim command at a time works on a device, and
// begins by finishing what an interrupted command left unfinished.
class DeviceSession {
public:
    // Nothing, with the reason, when the folder is not a usable device or stays busy.
    static std::unique_ptr<DeviceSession> attach(const std::filesystem::path& root,
                                                 std::string* error);
    ~DeviceSession();

    // Whether attaching finished an interrupted removal of the package in this install folder.
    bool finishedRemovalFrom(const std::u16string& folder) const;
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

private:
    DeviceSession(std::unique_ptr<DeviceLock> lock, std::vector<std::u16string> finishedRemovals);
    std::unique_ptr<DeviceLock> lock_;
    std::vector<std::u16string> finishedRemovals_;
};

// The platform's text for an error code, without its line break, e.g. "The system cannot find
// the file specified."
std::string errorText(DWORD code);

} // namespace wmsim
