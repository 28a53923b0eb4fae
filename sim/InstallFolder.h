// The folder a package is installed into, as --to and --from give it.
#pragma once

#include <optional>
#include <string>

namespace wmsim {

constexpr char16_t defaultInstallFolder[] = u"\\Program Files\\Haltora";

// A full device path below the root, without a trailing '\'; nothing, with the reason, for
// anything else.
std::optional<std::u16string> installFolderOf(const std::optional<std::string>& option,
                                              std::string* error);

// False, with the reason, for \Windows, a folder in it (by name or through a link) and the
// device's shared folders themselves (\Program Files, say): removing a package deletes from
// its folder. Needs an attached device.
bool checkPackageFolder(const std::u16string& folder, std::string* error);

} // namespace wmsim
