// Reading the .reg text form that `wmsim reg export` writes, regedit's own: a header line,
// [KEY] and [-KEY] lines, and value lines "NAME"=DATA or @=DATA, where DATA is "text",
// dword:HHHHHHHH, hex:BYTES, hex(TYPE):BYTES or - (delete). A hex list may go on over lines
// that end with '\'; lines that start with ';' are comments.
#pragma once

#include "RegistryText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wmsim {

struct RegFileChange {
    enum class Kind { OpenKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::OpenKey;
    KeyPath key;         // for a value, the key opened last
    std::u16string name; // SetValue and DeleteValue
    RegistryData data;   // SetValue
    int line = 0;        // where the change is written, counting from 1

    bool onValue() const { return kind == Kind::SetValue || kind == Kind::DeleteValue; }
};

// The changes in file order; nothing on the first bad line, with "line N: why" in `error`.
// The text is UTF-8, or UTF-16 with its byte order mark as regedit writes it.
std::optional<std::vector<RegFileChange>> parseRegFile(std::string_view text, std::string* error);

} // namespace wmsim
