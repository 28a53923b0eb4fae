#include "platform/device/DeviceConfig.h"
#include "platform/device/EventLog.h"
#include "platform/device/Script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Scripts, device.json and event logs are read from the user's files: any bytes must give a
// clear result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!wince::device::parseScript(text, &error) && error.empty()) {
        __builtin_trap();
    }
    error.clear();
    if (!wince::device::DeviceConfig::parse(text, &error) && error.empty()) {
        __builtin_trap();
    }
    wince::device::LoggedEvent::parse(text);
    return 0;
}
