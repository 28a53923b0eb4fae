#include "platform/device/Json.h"
#include "platform/device/Script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Scripts and device.json are read from the user's files: any bytes must give a clear result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!wince::device::parseScript(text, &error) && error.empty()) {
        __builtin_trap();
    }
    wince::device::JsonValue::parse(text, &error);
    return 0;
}
