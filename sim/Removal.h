// A removal as one change that a death at any moment leaves for the next command to finish: its
// journal names the install folder, and each step may be run again (the setup library's
// Uninstall_Init included, as its interface allows).
#pragma once

#include "InstallRecord.h"
#include "SetupLibrary.h"

#include <optional>
#include <string>
#include <vector>

namespace wmsim {

enum class RemovalResult { Removed, Cancelled, Failed };

// Removes the recorded installation; `failures` names what could not be deleted.
RemovalResult removeInstallation(const InstallRecord& record, std::unique_ptr<SetupLibrary> library,
                                 std::vector<std::string>& failures, std::string* error);

// Finishes the removal whose journal holds these lines, and says so. Gives the install folder
// when the package is gone from it (nothing when its setup library cancelled the rest).
std::optional<std::u16string> resumeRemoval(const std::vector<std::string>& journal);

} // namespace wmsim
