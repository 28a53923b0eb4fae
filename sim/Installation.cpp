#include "Installation.h"

#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "InstallRecord.h"
#include "Journal.h"
#include "SetupLibrary.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace wmsim {

namespace {

constexpr char planStart[] = "install";
// Steps the journal notes after its plan.
constexpr char setupStep[] = "setup"; // Install_Exit is about to be called
constexpr char doneStep[] = "done";   // it returned codeINSTALL_EXIT_DONE
constexpr char undoStep[] = "undo";   // the installation is to be undone

// Where file `index` of the plan waits for its place, where the file it replaces is kept, and
// the note that there was none.
struct StagedNames {
    std::u16string fresh, previous, absent;
};

StagedNames stagedNamesOf(const InstallPlan& plan, size_t index) {
    std::u16string folder = stagingFolderOf(plan.folder);
    std::u16string number = wince::fromUtf8(std::to_string(index));
    return {joinDevicePath(folder, u"new-" + number), joinDevicePath(folder, u"old-" + number),
            joinDevicePath(folder, u"absent-" + number)};
}

std::string lastStep(const std::vector<std::string>& journal) {
    std::string step;
    for (const auto& line : journal) {
        if (line == setupStep || line == doneStep || line == undoStep) {
            step = line;
        }
    }
    return step;
}

bool readHostFile(const std::filesystem::path& file, std::string& bytes, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    bytes = content.str();
    if (!in) {
        *error = "cannot read " + file.string();
    }
    return bool(in);
}

bool stage(const InstallPlan& plan, const std::vector<FileSource>& sources, std::string* error) {
    std::u16string folder = stagingFolderOf(plan.folder);
    if (!deviceFolderExists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) {
        *error = "cannot create " + wince::toUtf8(folder) + ": " + errorText(GetLastError());
        return false;
    }
    for (size_t i = 0; i < plan.files.size(); ++i) {
        std::string bytes = sources[i].bytes;
        if ((sources[i].host && !readHostFile(*sources[i].host, bytes, error)) ||
            !writeDeviceFile(stagedNamesOf(plan, i).fresh, bytes, error)) {
            return false;
        }
    }
    return true;
}

bool failPlacing(const std::u16string& path, std::string* error) {
    *error = "cannot write " + wince::toUtf8(path) + ": " + errorText(GetLastError());
    return false;
}

// The file it replaces is moved aside first, or its absence noted, so that an undo knows what
// to put back whatever step a death interrupted.
bool placeFile(const InstallPlan& plan, size_t index, std::string* error) {
    const std::u16string& target = plan.files[index];
    StagedNames staged = stagedNamesOf(plan, index);
    if (deviceFileExists(target)) {
        if (!MoveFileW(target.c_str(), staged.previous.c_str())) {
            return failPlacing(target, error);
        }
    } else if (!writeDeviceFile(staged.absent, "", error)) {
        return false;
    }
    return MoveFileW(staged.fresh.c_str(), target.c_str()) || failPlacing(target, error);
}

bool place(const InstallPlan& plan, std::string* error) {
    for (const auto& folder : plan.newFolders) {
        if (!deviceFolderExists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) {
            *error = "cannot create the folder " + wince::toUtf8(folder) + ": " +
                     errorText(GetLastError());
            return false;
        }
    }
    for (size_t i = 0; i < plan.files.size(); ++i) {
        if (!placeFile(plan, i, error)) {
            return false;
        }
    }
    return true;
}

// Drops what was kept for an undo, then the journal; the kept folder goes when that leaves it
// empty (an undone first installation).
void finish(const InstallPlan& plan) {
    for (size_t i = 0; i < plan.files.size(); ++i) {
        StagedNames staged = stagedNamesOf(plan, i);
        for (const auto* name : {&staged.fresh, &staged.previous, &staged.absent}) {
            DeleteFileW(name->c_str());
        }
    }
    RemoveDirectoryW(stagingFolderOf(plan.folder).c_str());
    Journal::remove(journalPathOf(plan.folder));
    RemoveDirectoryW(keptFolderOf(plan.folder).c_str());
}

// Each file's step depends only on what was kept for it, so an undo may be interrupted and run
// again: a kept file goes back, a noted absence is made again, and untouched files stay.
void undo(const InstallPlan& plan) {
    for (size_t i = plan.files.size(); i-- > 0;) {
        const std::u16string& target = plan.files[i];
        StagedNames staged = stagedNamesOf(plan, i);
        if (deviceFileExists(staged.previous)) {
            if (deviceFileExists(target)) {
                DeleteAndRenameFile(target.c_str(), staged.previous.c_str());
            } else {
                MoveFileW(staged.previous.c_str(), target.c_str());
            }
        } else if (deviceFileExists(staged.absent)) {
            DeleteFileW(target.c_str());
            DeleteFileW(staged.absent.c_str());
        }
    }
    for (auto folder = plan.newFolders.rbegin(); folder != plan.newFolders.rend(); ++folder) {
        RemoveDirectoryW(folder->c_str());
    }
    finish(plan);
}

// Install_Exit, then the end the library asks for. Once it has said done the installation
// stands, even should the note of it fail to be stored.
bool exitSetup(const InstallPlan& plan, SetupLibrary& library, std::string* error) {
    std::u16string journal = journalPathOf(plan.folder);
    if (!Journal::mark(journal, setupStep, error)) {
        return false;
    }
    if (library.installExit(nullptr, plan.folder.c_str(), 0, 0, 0, 0, 0) != codeINSTALL_EXIT_DONE) {
        *error = "the setup library asked to undo the installation";
        std::string ignored;
        Journal::mark(journal, undoStep, &ignored);
        return false;
    }
    std::string ignored;
    Journal::mark(journal, doneStep, &ignored);
    return true;
}

bool runSetup(const InstallPlan& plan, std::string* error) {
    auto library = SetupLibrary::load(plan.setupLibrary, error);
    if (!library) {
        return false;
    }
    const char16_t* folder = plan.folder.c_str();
    if (library->installInit(nullptr, TRUE, plan.previouslyInstalled, folder) !=
        codeINSTALL_INIT_CONTINUE) {
        *error = "the setup library cancelled the installation";
        return false;
    }
    return exitSetup(plan, *library, error);
}

// Install_Exit may have done part of its work: it is called again, as its interface allows.
bool finishSetup(const InstallPlan& plan, std::string* error) {
    auto library = SetupLibrary::load(plan.setupLibrary, error);
    return library && library->installExit(nullptr, plan.folder.c_str(), 0, 0, 0, 0, 0) ==
                          codeINSTALL_EXIT_DONE;
}

std::vector<std::u16string> linesOf(const std::vector<std::string>& journal, const char* kind) {
    std::vector<std::u16string> values;
    std::string prefix = std::string(kind) + " ";
    for (const auto& line : journal) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(wince::fromUtf8(line.substr(prefix.size())));
        }
    }
    return values;
}

} // namespace

std::string InstallPlan::serialize() const {
    std::string text = std::string(planStart) + " " + wince::toUtf8(folder) + "\n";
    text += std::string("previous ") + (previouslyInstalled ? "1" : "0") + "\n";
    text += "library " + wince::toUtf8(setupLibrary) + "\n";
    for (const auto& path : newFolders) {
        text += "folder " + wince::toUtf8(path) + "\n";
    }
    for (const auto& path : files) {
        text += "file " + wince::toUtf8(path) + "\n";
    }
    return text;
}

std::optional<InstallPlan> InstallPlan::parse(const std::vector<std::string>& lines) {
    auto folder = linesOf(lines, planStart);
    auto previous = linesOf(lines, "previous");
    auto library = linesOf(lines, "library");
    if (folder.size() != 1 || previous.size() != 1 || library.size() != 1) {
        return std::nullopt;
    }
    InstallPlan plan{folder[0], previous[0] == u"1", library[0], linesOf(lines, "folder"),
                     linesOf(lines, "file")};
    return plan;
}

bool install(const InstallPlan& plan, const std::vector<FileSource>& sources, std::string* error) {
    if (!Journal::begin(journalPathOf(plan.folder), plan.serialize(), error)) {
        RemoveDirectoryW(keptFolderOf(plan.folder).c_str());
        return false;
    }
    if (!stage(plan, sources, error) || !place(plan, error) || !runSetup(plan, error)) {
        undo(plan);
        return false;
    }
    finish(plan);
    return true;
}

void resumeInstallation(const std::vector<std::string>& journal) {
    auto plan = InstallPlan::parse(journal);
    if (!plan) {
        tell("a journal in " + wince::toUtf8(appManagerFolder) +
             " is damaged; it is left as it is");
        return;
    }
    std::string name = wince::toUtf8(plan->folder), step = lastStep(journal), error;
    std::u16string journalPath = journalPathOf(plan->folder);
    if (step == doneStep) {
        finish(*plan);
        return;
    }
    if (step == setupStep) {
        if (finishSetup(*plan, &error)) {
            Journal::mark(journalPath, doneStep, &error);
            finish(*plan);
            tell("finished the interrupted installation into " + name);
            return;
        }
        tell(error.empty() ? "the setup library asked to undo the installation" : error);
        Journal::mark(journalPath, undoStep, &error);
    }
    undo(*plan);
    tell("undid the interrupted installation into " + name);
}

} // namespace wmsim
