// An installation package on the host: a folder laid out as the install folder, plus the setup
// library, the one .dll at its top.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wmsim {

struct Package {
    std::filesystem::path setupLibrary;
    // Paths inside the install folder, with '\' between names; parents before children.
    std::vector<std::u16string> folders;
    std::vector<std::pair<std::u16string, std::filesystem::path>> files; // and their host files
};

// Nothing, with the reason, when the folder is not a package.
std::optional<Package> readPackage(const std::filesystem::path& folder, std::string* error);

} // namespace wmsim
