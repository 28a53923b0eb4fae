/*
 * Each change reaches the device at once, while two lists, files_ and createdFolders_, remember
 * how to reverse it. commit() makes the changes stand by forgetting both lists. rollBack() walks
 * them backwards and ends in commit(), so a second call, such as the destructor's, finds nothing
 * left to undo.
 */
#include "DeviceChanges.h"

#include "DeviceFiles.h"
#include "DeviceSession.h"

#include "platform/kernel/Unicode.h"

namespace wmsim {

bool DeviceChanges::createFolders(std::u16string_view folder, std::string* error) {
    std::u16string path;
    size_t start = 0;
    while (start < folder.size()) {
        size_t end = std::min(folder.find_first_of(u"\\/", start), folder.size());
        // An empty component, as before a leading separator or between doubled ones, adds nothing:
        // "\a\\b" visits "\a" and then "\a\b".
        if (end > start) {
            path += u'\\';
            path += folder.substr(start, end - start);
            if (!deviceFolderExists(path)) {
                if (!CreateDirectoryW(path.c_str(), nullptr)) {
                    *error = "cannot create the folder " + wince::toUtf8(path) + ": " +
                             errorText(GetLastError());
                    return false;
                }
                // Folders that already existed are not noted, so an undo leaves them alone.
                createdFolders_.push_back(path);
            }
        }
        start = end + 1;
    }
    return true;
}

bool DeviceChanges::writeFile(std::u16string_view path, std::string_view bytes,
                              std::string* error) {
    FileChange change{std::u16string(path), std::nullopt};
    if (deviceFileExists(path)) {
        std::string previous;
        if (!readDeviceFile(path, previous, error)) {
            return false;
        }
        change.previous = std::move(previous);
    }
    // Noted before the write, since a write that fails midway may already have emptied or replaced
    // the file and must be undone too.
    files_.push_back(change);
    return writeDeviceFile(path, bytes, error);
}

void DeviceChanges::commit() {
    files_.clear();
    createdFolders_.clear();
}

// Best effort, newest change first: an undo that fails cannot be undone either.
void DeviceChanges::rollBack() {
    std::string ignored;
    for (auto change = files_.rbegin(); change != files_.rend(); ++change) {
        if (change->previous) {
            writeDeviceFile(change->path, *change->previous, &ignored);
        } else {
            DeleteFileW(change->path.c_str());
        }
    }
    for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder) {
        RemoveDirectoryW(folder->c_str());
    }
    commit();
}

} // namespace wmsim
