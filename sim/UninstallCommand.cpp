// wmsim uninstall: what the device's installer does to remove a package.
#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "InstallFolder.h"
#include "InstallRecord.h"
#include "SetupLibrary.h"

#include "platform/kernel/Unicode.h"

namespace wmsim {

namespace {

// The package keeps its settings under this key, and its setup library deletes it on removal.
// Should the key survive (a key path too long for the library, say), the removal says so.
constexpr char16_t packageSettingsKey[] = u"SOFTWARE\\Velmora_Haltora";

bool readRecord(const std::u16string& folder, InstallRecord& record, std::string* error) {
    std::u16string path = recordPathOf(folder);
    std::string text, reason;
    if (!deviceFileExists(path)) {
        *error = "no package is installed in " + wince::toUtf8(folder);
        return false;
    }
    auto parsed =
        readDeviceFile(path, text, &reason) ? InstallRecord::parse(text, &reason) : std::nullopt;
    if (!parsed) {
        *error = wince::toUtf8(path) + " is damaged: " + reason;
        return false;
    }
    if (!wince::equalsIgnoreCase(parsed->folder, folder)) {
        *error = "no package is installed in " + wince::toUtf8(folder) +
                 " (the one named so is in " + wince::toUtf8(parsed->folder) + ")";
        return false;
    }
    record = *parsed;
    return true;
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
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        if (!RemoveDirectoryW(folder->c_str()) && GetLastError() == ERROR_DIR_NOT_EMPTY) {
            printf("kept %s: it holds files that were not installed\n",
                   wince::toUtf8(*folder).c_str());
        }
    }
    return failures;
}

void removeKeptFiles(const InstallRecord& record) {
    std::u16string kept = keptFolderOf(record.folder);
    DeleteFileW(joinDevicePath(kept, record.setupLibrary).c_str());
    DeleteFileW(recordPathOf(record.folder).c_str());
    RemoveDirectoryW(kept.c_str());
}

bool settingsKeyRemains() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, packageSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

int reportLeftovers(const std::vector<std::string>& failures, const std::string& device) {
    std::string key = "HKEY_LOCAL_MACHINE\\" + wince::toUtf8(packageSettingsKey);
    if (settingsKeyRemains()) {
        return fail("the setup library could not delete the registry key " + key +
                    " (a key path under it may be too long for it); delete it with: wmsim reg " +
                    device + " delete " + key);
    }
    for (const auto& failure : failures) {
        fail("cannot remove " + failure);
    }
    return failures.empty() ? 0 : exitFailure;
}

} // namespace

int uninstallPackage(const CommandLine& line) {
    std::string error;
    auto folder = installFolderOf(line.value("--from"), &error);
    if (!folder) {
        return usageError("uninstall", error);
    }
    auto session = DeviceSession::attach(line.argument(0), &error);
    InstallRecord record;
    if (!session || !readRecord(*folder, record, &error)) {
        return fail(error);
    }
    auto library = SetupLibrary::load(
        joinDevicePath(keptFolderOf(record.folder), record.setupLibrary), &error);
    if (!library) {
        return fail(error);
    }
    if (library->uninstallInit(nullptr, record.folder.c_str()) != codeUNINSTALL_INIT_CONTINUE) {
        return fail("the setup library cancelled the removal; nothing was removed");
    }
    auto failures = removeInstalledFiles(record);
    library->uninstallExit(nullptr);
    library.reset();
    removeKeptFiles(record);
    if (int status = reportLeftovers(failures, line.argument(0))) {
        return status;
    }
    printf("removed the package from %s\n", wince::toUtf8(record.folder).c_str());
    return 0;
}

} // namespace wmsim
