/*
 * Writes and reads the one-line shortcut text. parseShortcut drops trailing line breaks, checks
 * the announced count against the decoded command, and gives the command to splitCommand, which
 * separates target from arguments. Failures return nothing and set the error text.
 */
#include "Shortcut.h"

#include "platform/base/Unicode.h"

#include <charconv>

namespace wmsim {

namespace {

// Shortcuts name a program by its full device path; nothing is searched for.
bool isDevicePath(std::u16string_view path) {
    return !path.empty() && (path[0] == u'\\' || path[0] == u'/');
}

std::optional<Shortcut> splitCommand(std::u16string_view command, std::string* error) {
    Shortcut shortcut;
    size_t end;
    if (!command.empty() && command[0] == u'"') {
        end = command.find(u'"', 1);
        if (end == std::u16string_view::npos) {
            *error = "the target's quote is not closed";
            return std::nullopt;
        }
        shortcut.target = command.substr(1, end - 1);
        ++end;
    } else {
        // An unquoted target ends at the first space, or at the end of the command when there is
        // none, so a path with spaces needs quotes.
        end = std::min(command.find(u' '), command.size());
        shortcut.target = command.substr(0, end);
    }
    if (!isDevicePath(shortcut.target)) {
        *error = "the target is not a full device path";
        return std::nullopt;
    }
    size_t arguments = command.find_first_not_of(u' ', end);
    if (arguments != std::u16string_view::npos) {
        shortcut.arguments = command.substr(arguments);
    }
    return shortcut;
}

} // namespace

std::string formatShortcut(std::u16string_view target) {
    std::u16string command = u"\"" + std::u16string(target) + u"\"";
    // The count includes both quotes: \a.exe is 6 characters and gives 8#"\a.exe".
    return std::to_string(command.size()) + "#" + wince::toUtf8(command);
}

std::optional<Shortcut> parseShortcut(std::string_view text, std::string* error) {
    // Editors add a line break; it is not part of the command.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    size_t hash = text.find('#');
    size_t count = 0;
    // With no '#', `hash` is npos; the min keeps the range inside the text, and the check below
    // rejects it.
    auto [end, failure] =
        std::from_chars(text.data(), text.data() + std::min(hash, text.size()), count);
    if (hash == std::string_view::npos || hash == 0 || failure != std::errc() ||
        end != text.data() + hash) {
        *error = "it does not start with a character count and '#'";
        return std::nullopt;
    }
    std::u16string command = wince::fromUtf8(text.substr(hash + 1));
    // Counts UTF-16 units, not the UTF-8 bytes of the text, as formatShortcut does.
    if (command.size() != count) {
        *error = "it announces " + std::to_string(count) + " characters but holds " +
                 std::to_string(command.size());
        return std::nullopt;
    }
    return splitCommand(command, error);
}

} // namespace wmsim
