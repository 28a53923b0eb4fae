/*
 * Uninstalls a package so that an interrupted run can be finished from its journal.
 * removeInstallation writes the plan, asks the library's Uninstall_Init, notes "removing" and
 * calls completeRemoval, which deletes the installed files, calls Uninstall_Exit, notes "exited"
 * and deletes the kept files. resumeRemoval reads which notes were reached and enters the same
 * path at that point. The two share no state but what is on disk, so the order of writes and
 * deletions matters.
 */
#include "Removal.h"

#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "Journal.h"

#include "platform/base/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace wmsim {

namespace {

// resumeRemoval cuts this many characters off the journal's first line and takes the rest as the
// install folder.
constexpr char planStart[] = "uninstall ";
// Steps the journal notes after its plan.
constexpr char removingStep[] = "removing"; // Uninstall_Init let the removal go on
constexpr char exitedStep[] = "exited";     // Uninstall_Exit was called

bool reached(const std::vector<std::string>& journal, const char* step) {
    return std::find(journal.begin(), journal.end(), step) != journal.end();
}

// Files already gone are fine; folders that still hold files of their own stay.
std::vector<std::string> removeInstalledFiles(const InstallRecord& record) {
    std::vector<std::string> failures;
    for (const auto& file : record.files) {
        if (!DeleteFileW(file.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
            GetLastError() != ERROR_PATH_NOT_FOUND) {
            failures.push_back(wince::toUtf8(file) + ": " + errorText(GetLastError()));
        }
    }
    // Walked backwards so that a folder recorded after its parent is removed before it; a parent
    // that still holds one would be refused.
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        if (!RemoveDirectoryW(folder->c_str()) && GetLastError() == ERROR_DIR_NOT_EMPTY) {
            printf("kept %s: it holds files that were not installed\n",
                   wince::toUtf8(*folder).c_str());
        }
    }
    return failures;
}

// The journal goes last but for the folder it is in.
void removeKeptFiles(const std::u16string& folder, const std::u16string& setupLibrary) {
    std::u16string kept = keptFolderOf(folder);
    // The library goes before the record because the record holds its name; a later run that finds
    // no record passes an empty name and skips this step.
    if (!setupLibrary.empty()) {
        DeleteFileW(joinDevicePath(kept, setupLibrary).c_str());
    }
    DeleteFileW(recordPathOf(folder).c_str());
    Journal::remove(journalPathOf(folder));
    RemoveDirectoryW(kept.c_str());
}

std::unique_ptr<SetupLibrary> keptLibraryOf(const InstallRecord& record, std::string* error) {
    return SetupLibrary::load(joinDevicePath(keptFolderOf(record.folder), record.setupLibrary),
                              error);
}

// From Uninstall_Init's consent on: the installed files, Uninstall_Exit, the kept files.
std::vector<std::string> completeRemoval(const InstallRecord& record, SetupLibrary* library,
                                         bool exited) {
    std::u16string journal = journalPathOf(record.folder);
    std::vector<std::string> failures;
    std::string ignored;
    // After "exited" only the kept files are left to delete. `library` may be null when consent
    // was noted earlier but the library does not load now; Uninstall_Exit is then skipped.
    if (!exited) {
        failures = removeInstalledFiles(record);
        if (library) {
            library->uninstallExit(nullptr);
        }
        Journal::mark(journal, exitedStep, &ignored);
    }
    removeKeptFiles(record.folder, record.setupLibrary);
    return failures;
}

} // namespace

// `library` must not be null, and `failures` is set only when the removal gets as far as deleting.
// A cancel deletes the journal so that nothing is resumed later.
RemovalResult removeInstallation(const InstallRecord& record, std::unique_ptr<SetupLibrary> library,
                                 std::vector<std::string>& failures, std::string* error) {
    std::u16string journal = journalPathOf(record.folder);
    if (!Journal::begin(journal, planStart + wince::toUtf8(record.folder) + "\n", error)) {
        return RemovalResult::Failed;
    }
    if (library->uninstallInit(nullptr, record.folder.c_str()) != codeUNINSTALL_INIT_CONTINUE) {
        Journal::remove(journal);
        return RemovalResult::Cancelled;
    }
    if (!Journal::mark(journal, removingStep, error)) {
        return RemovalResult::Failed;
    }
    failures = completeRemoval(record, library.get(), false);
    return RemovalResult::Removed;
}

// `journal` must hold at least its first line, beginning with planStart.
std::optional<std::u16string> resumeRemoval(const std::vector<std::string>& journal) {
    std::u16string folder = wince::fromUtf8(journal[0].substr(std::string(planStart).size()));
    std::string name = wince::toUtf8(folder), error;
    bool found = false;
    auto record = readRecord(folder, found, &error);
    if (!record) {
        // Only what is kept remains: the record went after the installed files.
        removeKeptFiles(folder, u"");
        tell("finished the interrupted removal from " + name);
        return folder;
    }
    bool exited = reached(journal, exitedStep), consented = reached(journal, removingStep);
    auto library = exited ? nullptr : keptLibraryOf(*record, &error);
    // Without consent the library must be asked again; if it cannot be loaded there is no one to
    // ask, so the journal is dropped and the package stays.
    if (!exited && !consented && !library) {
        Journal::remove(journalPathOf(folder));
        tell(error + "; the interrupted removal from " + name + " cannot go on");
        return std::nullopt;
    }
    if (!exited && !consented) {
        if (library->uninstallInit(nullptr, record->folder.c_str()) !=
            codeUNINSTALL_INIT_CONTINUE) {
            Journal::remove(journalPathOf(folder));
            tell("the setup library cancelled the interrupted removal from " + name +
                 "; the rest stays installed");
            return std::nullopt;
        }
        Journal::mark(journalPathOf(folder), removingStep, &error);
    }
    for (const auto& failure : completeRemoval(*record, library.get(), exited)) {
        tell("cannot remove " + failure);
    }
    tell("finished the interrupted removal from " + name);
    return folder;
}

} // namespace wmsim
