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

// The record kept for `folder`: nothing, with the reason, when there is none or it is damaged;
// `found` says whether there is one at all.
std::optional<InstallRecord> readRecord(const std::u16string& folder, bool& found,
                                        std::string* error);

constexpr char16_t appManagerFolder[] = u"\\Windows\\AppMgr";

// \Windows\AppMgr\NAME for the install folder \...\NAME, and what is kept in it: the record,
// the journal of an unfinished change and the folder where an installation stages its files.
std::u16string keptFolderOf(const std::u16string& installFolder);
std::u16string recordPathOf(const std::u16string& installFolder);
std::u16string journalPathOf(const std::u16string& installFolder);
std::u16string stagingFolderOf(const std::u16string& installFolder);

} // namespace wmsim
