// Numbers stored with their most significant byte first, as PNG and font files store them.
#pragma once

#include <cstdint>

namespace wince {

inline uint16_t bigEndian16(const uint8_t* bytes) {
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

inline uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Four letters read as one such number: a PNG chunk's type, a font table's tag.
constexpr uint32_t fourCharacterCode(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

} // namespace wince
