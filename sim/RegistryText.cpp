/*
 * Converts registry keys and values between text and raw data: what a user types, what a person
 * reads back, and a line of a .reg file. Text is UTF-8 outside and little-endian UTF-16 inside
 * RegistryData. parseKeyPath and parseData return nothing and set the error text when input is
 * wrong. displayData and exportValue go the other way, and both fall back to hex digits for a
 * REG_DWORD that is not four bytes long.
 */
#include "RegistryText.h"

#include "platform/base/Unicode.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace wmsim {

namespace {

struct RootName {
    const char* name;
    const char* abbreviation;
    HKEY key;
};

const RootName rootNames[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", "HKU", HKEY_USERS},
};

struct TypeName {
    const char* name;
    DWORD type;
};

// Used only to name a type for output; parseData compares type names itself, so a new type has to
// be added in both places.
const TypeName typeNames[] = {
    {"REG_NONE", REG_NONE},     {"REG_SZ", REG_SZ},       {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_BINARY", REG_BINARY}, {"REG_DWORD", REG_DWORD}, {"REG_MULTI_SZ", REG_MULTI_SZ},
};

// Regedit breaks a hex list so that no line, with its closing backslash, passes this column.
constexpr size_t exportLineWidth = 80;

// Low byte first: 'A' (0x0041) becomes 41 00. parseData leaves `terminate` off for a multi-string,
// whose text already carries its terminators.
std::vector<uint8_t> utf16Bytes(std::u16string_view text, bool terminate) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    if (terminate) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

std::u16string utf16Text(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += char16_t(bytes[i] | bytes[i + 1] << 8);
    }
    return text;
}

// A string value's text, up to its terminator if it has one.
std::u16string stringOf(const RegistryData& data) {
    std::u16string text = utf16Text(data.bytes);
    return text.substr(0, text.find(u'\0'));
}

// Reads four bytes unchecked, so callers first test for a size of exactly 4. The top byte is
// widened before its shift because 0x80 << 24 does not fit a signed int.
DWORD dwordOf(const RegistryData& data) {
    return DWORD(data.bytes[0] | data.bytes[1] << 8 | data.bytes[2] << 16 |
                 DWORD(data.bytes[3]) << 24);
}

// The items of a multi-string, joined as `reg set` takes them.
std::string joinedItems(const RegistryData& data) {
    std::u16string text = utf16Text(data.bytes);
    while (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    std::string joined;
    for (char16_t c : text) {
        joined += c ? wince::toUtf8(std::u16string(1, c)) : "\\0";
    }
    return joined;
}

std::optional<DWORD> parseNumber(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short to count as a prefix: it stays decimal and fails at the x. A
    // leading zero alone means nothing, so 010 is ten.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    DWORD value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Rejects empty text, a value too large for a DWORD, and trailing characters: 12a stops at the
    // a, short of the end.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<uint8_t>> parseHex(std::string_view text) {
    std::vector<uint8_t> bytes;
    if (text.size() % 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); i += 2) {
        uint8_t byte = 0;
        // In 4g from_chars succeeds after one digit; comparing the end pointer catches that.
        auto [end, failure] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (failure != std::errc() || end != text.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// Ends each item with a zero and the list with one more: a\0b gives a, 0, b, 0, 0, and empty text
// gives two zeros. On the last item `end` is npos, and substr cuts the huge length to what is
// left.
std::u16string multiStringItems(std::string_view text) {
    std::u16string items;
    for (size_t start = 0;;) {
        size_t end = text.find("\\0", start);
        items += wince::fromUtf8(text.substr(start, end - start));
        items += u'\0';
        if (end == std::string_view::npos) {
            return items + u'\0';
        }
        start = end + 2;
    }
}

std::string quoted(std::u16string_view text) {
    std::string result = "\"";
    for (char c : wince::toUtf8(text)) {
        if (c == '\\' || c == '"') {
            result += '\\';
        }
        result += c;
    }
    return result + "\"";
}

// Written as text, string data must read back the same: its text up to at most one
// terminator, with no line break that would end the line and nothing UTF-8 cannot carry.
bool survivesAsText(const RegistryData& data) {
    std::u16string text = stringOf(data);
    // The size test allows the text and one terminator: ab with one is 6 bytes, and 2 * 2 + 2 = 6
    // passes. A second terminator makes 8 and fails, as does anything stored after the first.
    return data.bytes.size() % 2 == 0 && text.size() * 2 + 2 >= data.bytes.size() &&
           text.find_first_of(u"\r\n") == std::u16string::npos &&
           wince::fromUtf8(wince::toUtf8(text)) == text;
}

std::string hexList(const std::string& prefix, const std::vector<uint8_t>& bytes) {
    std::string text = prefix;
    size_t column = prefix.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        char byte[4];
        snprintf(byte, sizeof byte, "%02x", bytes[i]);
        text += byte;
        column += 2;
        if (i + 1 < bytes.size()) {
            text += ',';
            ++column;
            // Breaks unless one more byte, its comma and a backslash still fit. At column 76 they
            // end at exactly 80; at 77 they would reach 81. A continuation line starts at 2 and
            // takes 25 bytes, since 2 + 25 * 3 = 77.
            if (column + std::strlen("00,\\") > exportLineWidth) {
                text += "\\\n  ";
                column = 2;
            }
        }
    }
    return text;
}

} // namespace

std::string KeyPath::fullName() const {
    return subKey.empty() ? rootName : rootName + "\\" + wince::toUtf8(subKey);
}

std::optional<KeyPath> parseKeyPath(std::string_view text, std::string* error) {
    std::string_view root = text.substr(0, text.find('\\'));
    for (const auto& candidate : rootNames) {
        if (!wince::equalsIgnoreCase(wince::fromUtf8(root), wince::fromUtf8(candidate.name)) &&
            !wince::equalsIgnoreCase(wince::fromUtf8(root),
                                     wince::fromUtf8(candidate.abbreviation))) {
            continue;
        }
        KeyPath path{candidate.key, candidate.name, {}};
        if (root.size() < text.size()) {
            std::u16string subKey = wince::fromUtf8(text.substr(root.size() + 1));
            while (!subKey.empty() && subKey.back() == u'\\') {
                subKey.pop_back();
            }
            path.subKey = subKey;
        }
        return path;
    }
    *error = "a key starts with HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT or "
             "HKEY_USERS (or HKLM, HKCU, HKCR, HKU)";
    return std::nullopt;
}

std::optional<RegistryData> parseData(std::string_view type, std::string_view text,
                                      std::string* error) {
    std::u16string wide = wince::fromUtf8(text);
    if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
        return RegistryData{type == "REG_SZ" ? DWORD(REG_SZ) : DWORD(REG_EXPAND_SZ),
                            utf16Bytes(wide, true)};
    }
    if (type == "REG_MULTI_SZ") {
        return RegistryData{REG_MULTI_SZ, utf16Bytes(multiStringItems(text), false)};
    }
    if (type == "REG_DWORD") {
        auto number = parseNumber(text);
        if (!number) {
            *error = "REG_DWORD data is a 32-bit number, decimal or 0x hexadecimal";
            return std::nullopt;
        }
        // Low byte first, as dwordOf reads it: 0x12345678 is stored as 78 56 34 12.
        return RegistryData{REG_DWORD,
                            {uint8_t(*number), uint8_t(*number >> 8), uint8_t(*number >> 16),
                             uint8_t(*number >> 24)}};
    }
    if (type == "REG_BINARY" || type == "REG_NONE") {
        auto bytes = parseHex(text);
        if (!bytes) {
            *error = std::string(type) + " data is pairs of hexadecimal digits";
            return std::nullopt;
        }
        return RegistryData{type == "REG_BINARY" ? DWORD(REG_BINARY) : DWORD(REG_NONE), *bytes};
    }
    *error = "unknown type " + std::string(type) +
             " (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY or REG_NONE)";
    return std::nullopt;
}

std::string typeName(DWORD type) {
    for (const auto& candidate : typeNames) {
        if (candidate.type == type) {
            return candidate.name;
        }
    }
    return "REG_TYPE_" + std::to_string(type);
}

std::string displayData(const RegistryData& data) {
    if (data.type == REG_SZ || data.type == REG_EXPAND_SZ) {
        return wince::toUtf8(stringOf(data));
    }
    if (data.type == REG_DWORD && data.bytes.size() == 4) {
        char number[16];
        snprintf(number, sizeof number, "0x%x", unsigned(dwordOf(data)));
        return number;
    }
    if (data.type == REG_MULTI_SZ) {
        return joinedItems(data);
    }
    std::string digits;
    for (uint8_t byte : data.bytes) {
        char pair[4];
        snprintf(pair, sizeof pair, "%02X", byte);
        digits += pair;
    }
    return digits;
}

std::string exportValue(std::u16string_view name, const RegistryData& data) {
    std::string line = (name.empty() ? std::string("@") : quoted(name)) + "=";
    // A string that would not read back the same falls through to the hex list below, as hex(1):.
    // REG_EXPAND_SZ always goes there, as hex(2):.
    if (data.type == REG_SZ && survivesAsText(data)) {
        return line + quoted(stringOf(data));
    }
    if (data.type == REG_DWORD && data.bytes.size() == 4) {
        char number[16];
        snprintf(number, sizeof number, "dword:%08x", unsigned(dwordOf(data)));
        return line + number;
    }
    char kind[16];
    // Plain binary has a short form without a type number, and its format ignores the extra
    // argument. The longest result, hex(ffffffff):, is 14 characters and fits with its terminator.
    snprintf(kind, sizeof kind, data.type == REG_BINARY ? "hex:" : "hex(%x):", unsigned(data.type));
    return hexList(line + kind, data.bytes);
}

} // namespace wmsim
