/*
 * Settles where a package may live on the device, in two steps. installFolderOf works on the
 * option's text alone, falling back to the default and trimming the end. checkPackageFolder then
 * refuses a path that names or leads into the system's folders; it looks paths up on the device,
 * so the same text can pass on one device and fail on another.
 */
#include "InstallFolder.h"

#include "platform/kernel/Paths.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace wmsim {

namespace {

constexpr char16_t systemFolder[] = u"\\Windows";
// Folders of the device's own that a package may install below but not into.
constexpr const char16_t* sharedFolders[] = {u"Program Files", u"My Documents", u"Temp",
                                             u"Application Data"};

// Compares whole path components, so /d/Windows holds /d/Windows/AppMgr but not /d/Windows2. A
// folder counts as within itself.
bool isWithin(const std::filesystem::path& folder, const std::filesystem::path& path) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

// \Windows and all in it, by name or through a link inside the device that leads there.
bool isSystemFolder(const std::u16string& folder) {
    auto names = wince::kernel::splitDevicePath(folder);
    if (names.empty() || wince::equalsIgnoreCase(names[0], u"Windows")) {
        return true;
    }
    if (names.size() == 1 && std::any_of(std::begin(sharedFolders), std::end(sharedFolders),
                                         [&](const char16_t* shared) {
                                             return wince::equalsIgnoreCase(names[0], shared);
                                         })) {
        return true;
    }
    auto windows = wince::kernel::hostPathOf(systemFolder);
    std::u16string prefix;
    // Each leading part is looked up, not just the whole path: while \Apps\Tool is still missing,
    // \Apps may already be a link into \Windows.
    for (const auto& name : names) {
        prefix += u"\\" + name;
        auto host = wince::kernel::hostPathOf(prefix);
        if (host.empty()) {
            return false; // what is missing is made by the installation, as a plain folder
        }
        if (!windows.empty() && isWithin(windows, host)) {
            return true;
        }
    }
    return false;
}

} // namespace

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

bool checkPackageFolder(const std::u16string& folder, std::string* error) {
    if (isSystemFolder(folder)) {
        *error = "the install folder " + wince::toUtf8(folder) +
                 " is a folder of the system's; name one of the package's own, such as " +
                 wince::toUtf8(defaultInstallFolder);
        return false;
    }
    return true;
}

} // namespace wmsim
