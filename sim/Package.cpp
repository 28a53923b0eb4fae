/*
 * Turns a host folder into a Package: its one setup library, the folders to make and the files to
 * copy, each under its device name. readPackage first scans the top level for the library, then
 * walks the whole tree, sorts it and splits it by type. The first problem met ends the reading
 * with a reason, so a caller gets a whole package or nothing.
 */
#include "Package.h"

#include "platform/base/Unicode.h"

#include <algorithm>

namespace wmsim {

namespace fs = std::filesystem;

namespace {

// Device names are UTF-16; a host name that is no UTF-8 has none.
bool isUtf8(const std::string& text) {
    // The loop has no step of its own: decodeUtf8 moves i past each character it accepts.
    for (size_t i = 0; i < text.size();) {
        if (!wince::decodeUtf8(text, i)) {
            return false;
        }
    }
    return true;
}

bool isLibrary(const fs::path& file) {
    return wince::equalsIgnoreCase(wince::fromUtf8(file.extension().string()), u".dll");
}

// Joins the names with the device's separator and puts none in front: data/a.txt becomes
// data\a.txt, still relative to the install folder.
std::u16string devicePathOf(const fs::path& relative) {
    std::u16string path;
    for (const auto& name : relative) {
        path += (path.empty() ? u"" : u"\\") + wince::fromUtf8(name.string());
    }
    return path;
}

// Looks at the last name only. The folders above an entry are checked when the walk reaches them
// as entries themselves, and the package folder's own name never becomes part of a device path.
bool checkName(const fs::path& entry, std::string* error) {
    if (!isUtf8(entry.filename().string())) {
        *error = entry.string() + ": the name is not valid UTF-8, so it has no name on the device";
        return false;
    }
    return true;
}

bool findSetupLibrary(const fs::path& folder, Package& package, std::string* error) {
    std::vector<fs::path> libraries;
    std::error_code failure;
    // An error ends the loop just as the end does, so failure has to be tested afterwards, before
    // the libraries are counted: a partial scan could show one .dll where there are two.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        if (!checkName(entry->path(), error)) {
            return false;
        }
        if (entry->is_regular_file(failure) && isLibrary(entry->path())) {
            libraries.push_back(entry->path());
        }
    }
    if (failure) {
        *error = "cannot read " + folder.string() + ": " + failure.message();
        return false;
    }
    if (libraries.size() == 1) {
        package.setupLibrary = libraries[0];
        return true;
    }
    *error = folder.string() + (libraries.empty() ? " has no setup library (a .dll at its top)"
                                                  : " has more than one .dll at its top");
    return false;
}

// Everything under the folder, sorted so that folders come before what they hold.
bool listEntries(const fs::path& folder, std::vector<fs::path>& entries, std::string* error) {
    // Stepping with an error code: an unreadable folder inside is a message, not an exception.
    std::error_code failure;
    for (fs::recursive_directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        if (!checkName(entry->path(), error)) {
            return false;
        }
        entries.push_back(entry->path());
    }
    if (failure) {
        *error = "cannot read " + folder.string() + ": " + failure.message();
        return false;
    }
    // Paths compare name by name and a prefix sorts first, so data comes before data/a.txt.
    // Sorting also makes the result independent of the order in which the host lists a folder.
    std::sort(entries.begin(), entries.end());
    return true;
}

} // namespace

std::optional<Package> readPackage(const fs::path& folder, std::string* error) {
    std::error_code failure;
    // With an error code a missing path is simply no directory, and gets the message below instead
    // of an exception.
    if (!fs::is_directory(folder, failure)) {
        *error = folder.string() + " is not a package folder";
        return std::nullopt;
    }
    Package package;
    if (!findSetupLibrary(folder, package, error)) {
        return std::nullopt;
    }
    std::vector<fs::path> entries;
    if (!listEntries(folder, entries, error)) {
        return std::nullopt;
    }
    for (const auto& entry : entries) {
        fs::path relative = entry.lexically_relative(folder);
        if (fs::is_directory(entry, failure)) {
            package.folders.push_back(devicePathOf(relative));
        } else if (fs::is_regular_file(entry, failure)) {
            // Both walks start from the same folder value, so the library is spelled alike in each
            // and a plain comparison finds it. It is left out here because setupLibrary already
            // holds it.
            if (entry != package.setupLibrary) {
                package.files.emplace_back(devicePathOf(relative), entry);
            }
        } else {
            *error = entry.string() + " is neither a file nor a folder";
            return std::nullopt;
        }
    }
    return package;
}

} // namespace wmsim
