// Font files come from the device's \Windows folder, where anything may have written them.
#include "platform/gdi/FaceTraits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) {
        return 0;
    }
    auto read = [&](uint32_t offset, uint32_t count, uint8_t* into) {
        if (uint64_t(offset) + count > size) {
            abort(); // the reader asked for bytes past the end it was told
        }
        memcpy(into, data + offset, count);
        return true;
    };
    auto traits = wince::gdi::readFaceTraits(read, uint32_t(size));
    if (traits && traits->family.empty()) {
        abort();
    }
    return 0;
}
