/*
 * Brings a process into a usable state on a device in a fixed order: attach, take the lock, then
 * finish interrupted changes. The session object owns the result, and its destructor detaches.
 * Error texts for the platform's codes are made here as well.
 */
#include "DeviceSession.h"

#include "DeviceLock.h"
#include "Recovery.h"

#include "platform/device/Device.h"
#include "platform/base/Unicode.h"

namespace wmsim {

namespace {

// Programs that ask see the device's own installer, as on a real device.
constexpr char16_t toolProgramPath[] = u"\\Windows\\wceload.exe";

} // namespace

std::unique_ptr<DeviceSession> DeviceSession::attach(const std::filesystem::path& root,
                                                     std::string* error) {
    wince::device::AttachOptions options;
    options.root = root;
    options.programPath = toolProgramPath;
    options.runEnd = wince::device::RunEnd::Return;
    options.loadHomeScreen = false;
    options.logExit = false;
    std::string reason;
    if (!wince::device::Device::attach(options, &reason)) {
        *error = root.string() + " is not a device: " + reason;
        return nullptr;
    }
    auto lock = DeviceLock::take(root, error);
    // No session exists yet whose destructor would detach, so this path does it by hand.
    if (!lock) {
        wince::device::Device::detach();
        return nullptr;
    }
    // Runs under the lock, so that another command's change still in progress is not taken for an
    // interrupted one.
    auto finishedRemovals = finishInterruptedChanges();
    return std::unique_ptr<DeviceSession>(
        new DeviceSession(std::move(lock), std::move(finishedRemovals)));
}

DeviceSession::DeviceSession(std::unique_ptr<DeviceLock> lock,
                             std::vector<std::u16string> finishedRemovals)
    : lock_(std::move(lock)), finishedRemovals_(std::move(finishedRemovals)) {}

bool DeviceSession::finishedRemovalFrom(const std::u16string& folder) const {
    for (const auto& removed : finishedRemovals_) {
        if (wince::equalsIgnoreCase(removed, folder)) {
            return true;
        }
    }
    return false;
}

// The body runs before the members are destroyed, so the process has detached by the time lock_
// lets the next command in.
DeviceSession::~DeviceSession() {
    wince::device::Device::detach();
}

// The code is a parameter, so callers read GetLastError() before other calls can change it.
std::string errorText(DWORD code) {
    LPWSTR buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    // A code the system has no text for becomes its number, such as "error 1234".
    std::u16string text =
        length ? std::u16string(buffer, length) : u"error " + wince::fromUtf8(std::to_string(code));
    // The system allocated the buffer. After a failure it is still null, which LocalFree accepts.
    LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
        text.pop_back();
    }
    return wince::toUtf8(text);
}

} // namespace wmsim
