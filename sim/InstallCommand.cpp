// wmsim install: what the device's installer does with a package. It validates first and
// undoes its own changes when a later step fails.
#include "Commands.h"
#include "DeviceChanges.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "InstallFolder.h"
#include "InstallRecord.h"
#include "Package.h"
#include "SetupLibrary.h"

#include "platform/kernel/Unicode.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace wmsim {

namespace {

struct Installation {
    std::u16string folder;
    Package package;
    bool previouslyInstalled = false;
    InstallRecord record;
    DeviceChanges changes;
};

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

// A reinstallation into the same folder adds to the record; a package that another folder of
// the same name holds must be removed first.
bool readPreviousRecord(Installation& installation, std::string* error) {
    std::u16string path = recordPathOf(installation.folder);
    installation.record.folder = installation.folder;
    if (!deviceFileExists(path)) {
        return true;
    }
    std::string text, reason;
    auto record =
        readDeviceFile(path, text, &reason) ? InstallRecord::parse(text, &reason) : std::nullopt;
    if (!record) {
        *error = wince::toUtf8(path) + " is damaged: " + reason;
        return false;
    }
    if (!wince::equalsIgnoreCase(record->folder, installation.folder)) {
        *error = "another package is installed in " + wince::toUtf8(record->folder) +
                 "; remove it first";
        return false;
    }
    installation.record = *record;
    installation.previouslyInstalled = true;
    return true;
}

bool copyIn(Installation& installation, const std::filesystem::path& host,
            const std::u16string& path, std::string* error) {
    std::string bytes;
    return readHostFile(host, bytes, error) && installation.changes.writeFile(path, bytes, error);
}

bool keepSetupLibrary(Installation& installation, std::string* error) {
    installation.record.setupLibrary = installation.package.setupLibrary.filename().u16string();
    std::u16string kept = keptFolderOf(installation.folder);
    return installation.changes.createFolders(kept, error) &&
           copyIn(installation, installation.package.setupLibrary,
                  joinDevicePath(kept, installation.record.setupLibrary), error);
}

void addOnce(std::vector<std::u16string>& list, const std::u16string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) {
        list.push_back(path);
    }
}

bool copyPackage(Installation& installation, std::string* error) {
    auto& changes = installation.changes;
    size_t keptFolders = changes.createdFolders().size();
    if (!changes.createFolders(installation.folder, error)) {
        return false;
    }
    for (const auto& folder : installation.package.folders) {
        if (!changes.createFolders(joinDevicePath(installation.folder, folder), error)) {
            return false;
        }
    }
    for (const auto& [name, host] : installation.package.files) {
        std::u16string path = joinDevicePath(installation.folder, name);
        if (!copyIn(installation, host, path, error)) {
            return false;
        }
        addOnce(installation.record.files, path);
    }
    for (size_t i = keptFolders; i < changes.createdFolders().size(); ++i) {
        addOnce(installation.record.folders, changes.createdFolders()[i]);
    }
    return true;
}

bool runSetup(SetupLibrary& library, const Installation& installation, std::string* error) {
    const char16_t* folder = installation.folder.c_str();
    if (library.installInit(nullptr, TRUE, installation.previouslyInstalled, folder) !=
        codeINSTALL_INIT_CONTINUE) {
        *error = "the setup library cancelled the installation";
        return false;
    }
    if (library.installExit(nullptr, folder, 0, 0, 0, 0, 0) != codeINSTALL_EXIT_DONE) {
        *error = "the setup library asked to undo the installation";
        return false;
    }
    return true;
}

} // namespace

int installPackage(const CommandLine& line) {
    std::string error;
    auto folder = installFolderOf(line.value("--to"), &error);
    if (!folder) {
        return usageError("install", error);
    }
    auto session = DeviceSession::attach(line.argument(0), &error);
    auto package = session ? readPackage(line.argument(1), &error) : std::nullopt;
    if (!package) {
        return fail(error);
    }
    Installation installation;
    installation.folder = *folder;
    installation.package = *package;
    if (!readPreviousRecord(installation, &error) || !keepSetupLibrary(installation, &error)) {
        return fail(error);
    }
    // Freed before the changes are undone, which may put back an older library's bytes.
    auto library = SetupLibrary::load(
        joinDevicePath(keptFolderOf(installation.folder), installation.record.setupLibrary),
        &error);
    if (!library || !copyPackage(installation, &error) ||
        !installation.changes.writeFile(recordPathOf(installation.folder),
                                        installation.record.serialize(), &error) ||
        !runSetup(*library, installation, &error)) {
        library.reset();
        return fail(error);
    }
    installation.changes.commit();
    printf("installed %s into %s\n", line.argument(1).c_str(),
           wince::toUtf8(installation.folder).c_str());
    return 0;
}

} // namespace wmsim
