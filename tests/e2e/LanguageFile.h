// The bytes of a language file: its text in UTF-8 with a byte-order mark, or in UTF-16 of either
// byte order with one.
#pragma once

#include <string>

namespace e2e {

enum class Encoding { utf16LittleEndian, utf16BigEndian, utf8 };

inline std::string encoded(const std::u16string& text, Encoding encoding) {
    std::string bytes;
    if (encoding == Encoding::utf8) {
        bytes = "\xEF\xBB\xBF";
        for (char16_t unit : text) {
            if (unit < 0x80) {
                bytes += char(unit);
            } else if (unit < 0x800) {
                bytes += char(0xC0 | unit >> 6);
                bytes += char(0x80 | (unit & 0x3F));
            } else {
                bytes += char(0xE0 | unit >> 12);
                bytes += char(0x80 | (unit >> 6 & 0x3F));
                bytes += char(0x80 | (unit & 0x3F));
            }
        }
        return bytes;
    }
    bool little = encoding == Encoding::utf16LittleEndian;
    for (char16_t unit : u"\uFEFF" + text) {
        char low = char(unit & 0xFF), high = char(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

} // namespace e2e
