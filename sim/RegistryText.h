// Registry values as text: reading what `wmsim reg set` is given, showing what `query` finds,
// and the standard .reg export form.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wmsim {

struct RegistryData {
    DWORD type = REG_NONE;
    std::vector<uint8_t> bytes;
};

// A root key by its full name or its abbreviation (HKLM, HKCU, HKCR, HKU), any case.
struct KeyPath {
    HKEY root = nullptr;
    std::string rootName;  // the full name, e.g. HKEY_LOCAL_MACHINE
    std::u16string subKey; // below the root, without leading or trailing '\'; may be empty
    std::string fullName() const;
};
std::optional<KeyPath> parseKeyPath(std::string_view text, std::string* error);

// TYPE is REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ (items separated by "\0"), REG_DWORD (decimal or
// 0x hexadecimal), REG_BINARY (hexadecimal digit pairs) or REG_NONE.
std::optional<RegistryData> parseData(std::string_view type, std::string_view text,
                                      std::string* error);

std::string typeName(DWORD type);
// As a person reads it: strings as text, numbers in hexadecimal, other data as hex digits.
std::string displayData(const RegistryData& data);

// One value line of a .reg file: "name"=data, or @=data for the default value.
std::string exportValue(std::u16string_view name, const RegistryData& data);

constexpr char regFileHeader[] = "Windows Registry Editor Version 5.00";

} // namespace wmsim
