/*
 * Stores what an installation did as text, a kind and its value on each line, and reads it back.
 * The paths all derive from the install folder's last name: keptFolderOf builds the kept folder,
 * and the record, journal and staging paths are joined below it. readRecord goes from the record's
 * path through readDeviceFile to parse and passes on the reason of whichever fails.
 */
#include "InstallRecord.h"

#include "DeviceFiles.h"

#include "platform/base/Unicode.h"

#include <sstream>

namespace wmsim {

namespace {

constexpr char16_t recordName[] = u"install.txt";
constexpr char16_t journalName[] = u"journal.txt";
constexpr char16_t stagingName[] = u"staging";

} // namespace

std::string InstallRecord::serialize() const {
    std::string text = "folder " + wince::toUtf8(folder) + "\n";
    text += "setup " + wince::toUtf8(setupLibrary) + "\n";
    // parse appends in line order, so the folders come back outermost first, as they were written.
    for (const auto& path : folders) {
        text += "created " + wince::toUtf8(path) + "\n";
    }
    for (const auto& path : files) {
        text += "file " + wince::toUtf8(path) + "\n";
    }
    return text;
}

std::optional<InstallRecord> InstallRecord::parse(const std::string& text, std::string* error) {
    InstallRecord record;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only the first space splits, so "folder \Program Files\Haltora" keeps the space inside
        // its value. A line without a space is all kind and has an empty value.
        auto space = line.find(' ');
        std::string kind = line.substr(0, space);
        std::u16string value =
            space == std::string::npos ? u"" : wince::fromUtf8(line.substr(space + 1));
        if (kind == "folder") {
            record.folder = value;
        } else if (kind == "setup") {
            record.setupLibrary = value;
        } else if (kind == "created") {
            record.folders.push_back(value);
        } else if (kind == "file") {
            record.files.push_back(value);
        } else {
            *error = "unknown line \"" + line + "\"";
            return std::nullopt;
        }
    }
    // A record may list no created folders and no files, but these two it must have; an empty text
    // is refused here.
    if (record.folder.empty() || record.setupLibrary.empty()) {
        *error = "it names no install folder or no setup library";
        return std::nullopt;
    }
    return record;
}

std::optional<InstallRecord> readRecord(const std::u16string& folder, bool& found,
                                        std::string* error) {
    std::u16string path = recordPathOf(folder);
    // Set before the read, so that a caller can tell a damaged record (true, yet nothing returned)
    // from no installation (false).
    found = deviceFileExists(path);
    if (!found) {
        *error = "no package is installed in " + wince::toUtf8(folder);
        return std::nullopt;
    }
    std::string text, reason;
    auto record =
        readDeviceFile(path, text, &reason) ? InstallRecord::parse(text, &reason) : std::nullopt;
    if (!record) {
        *error = wince::toUtf8(path) + " is damaged: " + reason;
    }
    return record;
}

// \Program Files\Haltora gives \Windows\AppMgr\Haltora. A path with no separator is used whole,
// because npos + 1 wraps to 0.
std::u16string keptFolderOf(const std::u16string& installFolder) {
    return joinDevicePath(appManagerFolder,
                          installFolder.substr(installFolder.find_last_of(u"\\/") + 1));
}

std::u16string recordPathOf(const std::u16string& installFolder) {
    return joinDevicePath(keptFolderOf(installFolder), recordName);
}

std::u16string journalPathOf(const std::u16string& installFolder) {
    return joinDevicePath(keptFolderOf(installFolder), journalName);
}

std::u16string stagingFolderOf(const std::u16string& installFolder) {
    return joinDevicePath(keptFolderOf(installFolder), stagingName);
}

} // namespace wmsim
