// The system's English text for each error code the platform layer produces.
#pragma once

#include <cstdint>
#include <string_view>

namespace wince::kernel {

// The text without its line break; empty for a code the system has no text for.
std::u16string_view errorText(uint32_t code);

} // namespace wince::kernel
