// wmsim install: what the device's installer does with a package. It checks what it can first,
// then installs as one journalled change (Installation.h): a failure, or a death at any moment,
// leaves the device as it was.
#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "InstallFolder.h"
#include "InstallRecord.h"
#include "Installation.h"
#include "Package.h"

#include "platform/kernel/Paths.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace wmsim {

namespace {

struct Installation {
    InstallPlan plan;
    std::vector<FileSource> sources;
    InstallRecord record;
};

// A reinstallation into the same folder adds to the record; a package that another folder of
// the same name holds must be removed first.
bool readPreviousRecord(Installation& installation, std::string* error) {
    const std::u16string& folder = installation.plan.folder;
    bool found = false;
    auto record = readRecord(folder, found, error);
    installation.record.folder = folder;
    if (!found) {
        return true;
    }
    if (!record) {
        return false;
    }
    if (!wince::equalsIgnoreCase(record->folder, folder)) {
        *error = "another package is installed in " + wince::toUtf8(record->folder) +
                 "; remove it first";
        return false;
    }
    installation.record = *record;
    installation.plan.previouslyInstalled = true;
    return true;
}

void addOnce(std::vector<std::u16string>& list, const std::u16string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) {
        list.push_back(path);
    }
}

// Notes each folder of `path` that is missing, outermost first; a file in the way, or a name
// the device refuses, is an error before anything is changed.
bool planFolders(Installation& installation, const std::u16string& path, std::string* error) {
    std::u16string folder;
    for (const auto& name : wince::kernel::splitDevicePath(path)) {
        folder = joinDevicePath(folder, name);
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        DWORD reason =
            attributes != INVALID_FILE_ATTRIBUTES ? DWORD(ERROR_ALREADY_EXISTS) : GetLastError();
        if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND) {
            *error = "cannot create the folder " + wince::toUtf8(folder) + ": " + errorText(reason);
            return false;
        }
        addOnce(installation.plan.newFolders, folder);
    }
    return true;
}

void addFile(Installation& installation, const std::u16string& path, FileSource source) {
    installation.plan.files.push_back(path);
    installation.sources.push_back(std::move(source));
}

bool planPackage(Installation& installation, const Package& package, std::string* error) {
    const std::u16string& folder = installation.plan.folder;
    if (!planFolders(installation, folder, error)) {
        return false;
    }
    for (const auto& subfolder : package.folders) {
        if (!planFolders(installation, joinDevicePath(folder, subfolder), error)) {
            return false;
        }
    }
    for (const auto& [name, host] : package.files) {
        std::u16string path = joinDevicePath(folder, name);
        if (deviceFolderExists(path)) {
            *error = "cannot write " + wince::toUtf8(path) + ": a folder of that name is there";
            return false;
        }
        addFile(installation, path, {host, {}});
        addOnce(installation.record.files, path);
    }
    for (const auto& created : installation.plan.newFolders) {
        addOnce(installation.record.folders, created);
    }
    return true;
}

// The kept folder is made before the journal that lives in it: a death in between leaves an
// empty folder, which the next command removes.
bool planKeptFiles(Installation& installation, const Package& package, std::string* error) {
    const std::u16string& folder = installation.plan.folder;
    std::u16string kept = keptFolderOf(folder);
    for (const std::u16string& path : {std::u16string(appManagerFolder), kept}) {
        if (!deviceFolderExists(path) && !CreateDirectoryW(path.c_str(), nullptr)) {
            *error = "cannot create the folder " + wince::toUtf8(path) + ": " +
                     errorText(GetLastError());
            return false;
        }
    }
    installation.record.setupLibrary = wince::fromUtf8(package.setupLibrary.filename().string());
    installation.plan.setupLibrary = joinDevicePath(kept, installation.record.setupLibrary);
    addFile(installation, installation.plan.setupLibrary, {package.setupLibrary, {}});
    addFile(installation, recordPathOf(folder), {{}, installation.record.serialize()});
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
    installation.plan.folder = *folder;
    if (!checkPackageFolder(*folder, &error) || !readPreviousRecord(installation, &error) ||
        !planPackage(installation, *package, &error) ||
        !planKeptFiles(installation, *package, &error) ||
        !install(installation.plan, installation.sources, &error)) {
        return fail(error);
    }
    printf("installed %s into %s\n", line.argument(1).c_str(),
           wince::toUtf8(installation.plan.folder).c_str());
    return 0;
}

} // namespace wmsim
