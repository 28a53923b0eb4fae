// The device's shortcut files (.lnk): one line of text, `N#COMMAND`, where COMMAND is the
// target's path, in double quotes when it holds spaces, with optional arguments after it, and
// N counts the characters of COMMAND.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wmsim {

struct Shortcut {
    std::u16string target;    // a device path, e.g. \Windows\PowerOffWarning.exe
    std::u16string arguments; // what follows the target, if anything
};

// The file's text for a shortcut to `target`, quoted.
std::string formatShortcut(std::u16string_view target);

// Nothing, with the reason, when the text is not a well-formed shortcut.
std::optional<Shortcut> parseShortcut(std::string_view text, std::string* error);

} // namespace wmsim
