// The files and folders wmsim itself changes on a device during one command, kept so that all
// of them can be undone when a later step fails: nothing is left half-changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wmsim {

class DeviceChanges {
public:
    // Undoes whatever was not committed.
    ~DeviceChanges() { rollBack(); }

    // Creates the folder and any missing folders above it. Each returns false with the reason.
    bool createFolders(std::u16string_view folder, std::string* error);
    // Creates or replaces a file; a replaced file's old bytes are kept for the undo.
    bool writeFile(std::u16string_view path, std::string_view bytes, std::string* error);

    // The folders this command created, outermost first.
    const std::vector<std::u16string>& createdFolders() const { return createdFolders_; }

    void commit();
    void rollBack();

private:
    struct FileChange {
        std::u16string path;
        std::optional<std::string> previous; // nothing: the file was new
    };
    std::vector<FileChange> files_;
    std::vector<std::u16string> createdFolders_;
};

} // namespace wmsim
