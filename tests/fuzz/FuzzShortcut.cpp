// Shortcut files come from the device, where anything may have written them.
#include "sim/Shortcut.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto shortcut = wmsim::parseShortcut(text, &error);
    if (!shortcut) {
        return 0;
    }
    // A target read from a shortcut, written again without its arguments, reads back the same.
    if (shortcut->target.find(u'"') == std::u16string::npos) {
        auto again = wmsim::parseShortcut(wmsim::formatShortcut(shortcut->target), &error);
        if (!again || again->target != shortcut->target || !again->arguments.empty()) {
            abort();
        }
    }
    return 0;
}
