// What the installer keeps on the device for a package's removal: the setup library and a list
// of what was installed, in \Windows\AppMgr\NAME\, NAME being the install folder's own name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wmsim {

struct InstallRecord {
    std::u16string folder;               // the install folder
    std::u16string setupLibrary;         // the setup library's file name
    std::vector<std::u16string> folders; // created by the installation, outermost first
    std::vector<std::u16string> files;   // every installed file

    std::string serialize() const;
    // Nothing, with the reason, for text that is not a record.
    static std::optional<InstallRecord> parse(const std::string& text, std::string* error);
};

// \Windows\AppMgr\NAME for the install folder \...\NAME.
std::u16string keptFolderOf(const std::u16string& installFolder);
std::u16string recordPathOf(const std::u16string& installFolder);

} // namespace wmsim
