// wmsim uninstall: what the device's installer does to remove a package, as one journalled
// change (Removal.h) that the next command finishes should this one die.
#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "InstallFolder.h"
#include "InstallRecord.h"
#include "Removal.h"
#include "SetupLibrary.h"

#include "platform/base/Unicode.h"

namespace wmsim {

namespace {

// The package keeps its settings under this key, and its setup library deletes it on removal.
// Should the key survive (a key path too long for the library, say), the removal says so.
constexpr char16_t packageSettingsKey[] = u"SOFTWARE\\Velmora_Haltora";

std::optional<InstallRecord> recordOf(const std::u16string& folder, std::string* error) {
    bool found = false;
    auto record = readRecord(folder, found, error);
    if (record && !wince::equalsIgnoreCase(record->folder, folder)) {
        *error = "no package is installed in " + wince::toUtf8(folder) +
                 " (the one named so is in " + wince::toUtf8(record->folder) + ")";
        return std::nullopt;
    }
    return record;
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
    auto record =
        session && checkPackageFolder(*folder, &error) ? recordOf(*folder, &error) : std::nullopt;
    if (!record && session && session->finishedRemovalFrom(*folder)) {
        // The removal asked for again is the one a death interrupted, now done.
        printf("removed the package from %s\n", wince::toUtf8(*folder).c_str());
        return 0;
    }
    if (!record) {
        return fail(error);
    }
    auto library = SetupLibrary::load(
        joinDevicePath(keptFolderOf(record->folder), record->setupLibrary), &error);
    if (!library) {
        return fail(error);
    }
    std::vector<std::string> failures;
    switch (removeInstallation(*record, std::move(library), failures, &error)) {
    case RemovalResult::Cancelled:
        return fail("the setup library cancelled the removal; nothing was removed");
    case RemovalResult::Failed:
        return fail(error);
    case RemovalResult::Removed:
        break;
    }
    if (int status = reportLeftovers(failures, line.argument(0))) {
        return status;
    }
    printf("removed the package from %s\n", wince::toUtf8(record->folder).c_str());
    return 0;
}

} // namespace wmsim
