// An installation as one change that a death at any moment leaves finished or undoable. Its plan
// is journalled first (Journal.h). The files are written into a staging folder beside the
// journal and then take their places one by one, each by a rename, while the file each replaces
// is kept aside (or its absence noted) until the end. The setup library's Install_Exit is the
// turning point: an installation interrupted before it is undone, one interrupted after it is
// finished by calling Install_Exit again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wmsim {

struct InstallPlan {
    std::u16string folder; // the install folder
    bool previouslyInstalled = false;
    std::u16string setupLibrary;            // where the setup library is kept
    std::vector<std::u16string> newFolders; // made by the installation, outermost first
    std::vector<std::u16string> files;      // written by it, the kept library and record among them

    std::string serialize() const;
    // Nothing when the lines are not the plan of an installation.
    static std::optional<InstallPlan> parse(const std::vector<std::string>& lines);
};

// What one of the plan's files is made of: a host file of the package, or these bytes.
struct FileSource {
    std::optional<std::filesystem::path> host;
    std::string bytes;
};

// Runs the installation (sources match plan.files); false, with the reason, when it was undone.
bool install(const InstallPlan& plan, const std::vector<FileSource>& sources, std::string* error);

// Finishes or undoes the installation whose journal holds these lines, and says which.
void resumeInstallation(const std::vector<std::string>& journal);

} // namespace wmsim
