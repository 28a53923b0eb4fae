#include "setup/InstallHooks.h"

#include "setup/DeleteKeyTree.h"
#include "setup/SystemFiles.h"

namespace {

// A system file that Haltora's package takes the place of, and where the system's own is kept
// meanwhile.
struct HookedFile {
    LPCWSTR place;    // the system's name for it
    LPCWSTR saved;    // the system's own file while Haltora holds the place
    LPCWSTR packaged; // the package's file, inside the install directory
};

constexpr HookedFile powerProgram = {TEXT("\\Windows\\PowerOffWarning.exe"),
                                     TEXT("\\Windows\\PowerOffWarningOld.exe"),
                                     TEXT("\\Haltora.exe")};
constexpr HookedFile powerShortcut = {TEXT("\\Windows\\Long_Power.lnk"),
                                      TEXT("\\Windows\\Long_Power.old"), TEXT("\\Long_Power.lnk")};
// The shortcut names the program, so the program takes its place first and leaves it last.
constexpr HookedFile installOrder[] = {powerProgram, powerShortcut};
constexpr HookedFile removalOrder[] = {powerShortcut, powerProgram};

constexpr WCHAR settingsKey[] = TEXT("SOFTWARE\\Velmora_Haltora");
constexpr WCHAR settingsParent[] = TEXT("SOFTWARE");
constexpr WCHAR settingsName[] = TEXT("Velmora_Haltora\\");
constexpr WCHAR sourcesValue[] = TEXT("SourcesDirectory");

// The installer's paths have no length limit here: they are joined in growable strings.
SystemPath inInstallDir(LPCWSTR installDir, LPCWSTR name) {
    return SystemPath(installDir ? installDir : TEXT("")) + name;
}

// The value holds the path's characters without a terminator, as the program reads it.
void recordSourcesDirectory(LPCWSTR installDir) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    SystemPath sources = inInstallDir(installDir, TEXT("\\resources\\VGA\\"));
    RegSetValueExW(key, sourcesValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(sources.c_str()),
                   DWORD(sources.size() * sizeof(WCHAR)));
    RegCloseKey(key);
}

void deleteSettings() {
    HKEY software;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsParent, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &software, nullptr) == ERROR_SUCCESS) {
        deleteKeyTree(software, settingsName);
        RegCloseKey(software);
    }
}

// An interrupted run may have left a copy beside any of the four names.
void removeUnfinishedCopies() {
    for (const HookedFile& file : installOrder) {
        removeUnfinishedCopy(file.place);
        removeUnfinishedCopy(file.saved);
    }
}

bool isInstalledOne(const HookedFile& file, LPCWSTR installDir) {
    return installDir != nullptr &&
           sameContents(inInstallDir(installDir, file.packaged), file.place);
}

bool anySaved() {
    return fileExists(powerShortcut.saved) || fileExists(powerProgram.saved);
}

} // namespace

// The system's files are saved as copies, so the power button keeps working, and only once: a
// file in the system's place while the installed program holds the button is not the system's.
void installHooks(LPCWSTR installDir) {
    removeUnfinishedCopies();
    bool installed = isInstalledOne(powerProgram, installDir);
    for (const HookedFile& file : installOrder) {
        if (!installed && !fileExists(file.saved) && fileExists(file.place)) {
            replaceWithCopy(file.place, file.saved);
        }
    }
    recordSourcesDirectory(installDir);
    for (const HookedFile& file : installOrder) {
        replaceWithCopy(inInstallDir(installDir, file.packaged), file.place);
    }
}

// Saved files go back over Haltora's. Without any, a file is deleted only while the installed
// program still holds the button and the file is the installed one; so a run after an
// interrupted removal never deletes the system's own files, even when the system's shortcut
// has the same bytes as the package's.
void removeHooks(LPCWSTR installDir) {
    removeUnfinishedCopies();
    bool removeInstalled = !anySaved() && isInstalledOne(powerProgram, installDir);
    for (const HookedFile& file : removalOrder) {
        if (fileExists(file.saved)) {
            restoreSaved(file.saved, file.place);
        } else if (removeInstalled && isInstalledOne(file, installDir)) {
            DeleteFileW(file.place);
        }
    }
    deleteSettings();
}
