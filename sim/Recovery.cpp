#include "Recovery.h"

#include "DeviceFiles.h"
#include "InstallRecord.h"
#include "Installation.h"
#include "Journal.h"
#include "Removal.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace wmsim {

namespace {

std::vector<std::u16string> keptFolders() {
    std::vector<std::u16string> folders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(joinDevicePath(appManagerFolder, u"*").c_str(), &found);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders.push_back(joinDevicePath(appManagerFolder, found.cFileName));
        }
    }
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
    }
    return folders;
}

bool startsWith(const std::string& line, const char* word) {
    return line.rfind(std::string(word) + " ", 0) == 0;
}

// A kept folder's own name stands for the install folder's last name, which is all that the
// paths of the kept files depend on. Gives the install folder of a removal it finished.
std::optional<std::u16string> finishIn(const std::u16string& kept) {
    std::u16string journal = journalPathOf(kept);
    auto lines = Journal::read(journal);
    if (!lines) {
        // A folder made for an installation that died before its journal was written.
        if (!deviceFileExists(recordPathOf(kept))) {
            RemoveDirectoryW(kept.c_str());
        }
        return std::nullopt;
    }
    if (lines->empty()) {
        // The plan was cut short: nothing had been changed yet.
        Journal::remove(journal);
        RemoveDirectoryW(kept.c_str());
    } else if (startsWith(lines->front(), "install")) {
        resumeInstallation(*lines);
    } else if (startsWith(lines->front(), "uninstall")) {
        return resumeRemoval(*lines);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::u16string> finishInterruptedChanges() {
    std::vector<std::u16string> removed;
    for (const auto& kept : keptFolders()) {
        if (auto folder = finishIn(kept)) {
            removed.push_back(*folder);
        }
    }
    return removed;
}

} // namespace wmsim
