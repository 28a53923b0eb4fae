#include "InstallFolder.h"

#include "platform/kernel/Unicode.h"

namespace wmsim {

std::optional<std::u16string> installFolderOf(const std::optional<std::string>& option,
                                              std::string* error) {
    if (!option) {
        return defaultInstallFolder;
    }
    std::u16string folder = wince::fromUtf8(*option);
    while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) {
        folder.pop_back();
    }
    if (folder.empty() || (folder[0] != u'\\' && folder[0] != u'/')) {
        *error = "the install folder \"" + *option + "\" is not a full device path below \\";
        return std::nullopt;
    }
    return folder;
}

} // namespace wmsim
