#include "setup/InstallHooks.h"

#include "setup/DeleteKeyTree.h"

#include <string>

namespace {

constexpr WCHAR powerShortcut[] = TEXT("\\Windows\\Long_Power.lnk");
constexpr WCHAR savedPowerShortcut[] = TEXT("\\Windows\\Long_Power.old");
constexpr WCHAR powerProgram[] = TEXT("\\Windows\\PowerOffWarning.exe");
constexpr WCHAR savedPowerProgram[] = TEXT("\\Windows\\PowerOffWarningOld.exe");
constexpr WCHAR settingsKey[] = TEXT("SOFTWARE\\Velmora_Haltora");
constexpr WCHAR settingsParent[] = TEXT("SOFTWARE");
constexpr WCHAR settingsName[] = TEXT("Velmora_Haltora\\");
constexpr WCHAR sourcesValue[] = TEXT("SourcesDirectory");

// The installer's paths have no length limit here: they are joined in growable strings.
using Path = std::basic_string<WCHAR>;

Path inInstallDir(LPCWSTR installDir, LPCWSTR name) {
    return Path(installDir ? installDir : TEXT("")) + name;
}

// The value holds the path's characters without a terminator, as the program reads it.
void recordSourcesDirectory(LPCWSTR installDir) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    Path sources = inInstallDir(installDir, TEXT("\\resources\\VGA\\"));
    RegSetValueExW(key, sourcesValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(sources.c_str()),
                   DWORD(sources.size() * sizeof(WCHAR)));
    RegCloseKey(key);
}

} // namespace

void installHooks(LPCWSTR installDir) {
    // MoveFileW never replaces its target, so a second installation keeps the system's files
    // saved by the first.
    MoveFileW(powerShortcut, savedPowerShortcut);
    MoveFileW(powerProgram, savedPowerProgram);
    recordSourcesDirectory(installDir);
    CopyFileW(inInstallDir(installDir, TEXT("\\Long_Power.lnk")).c_str(), powerShortcut, FALSE);
    CopyFileW(inInstallDir(installDir, TEXT("\\Haltora.exe")).c_str(), powerProgram, FALSE);
}

void removeHooks() {
    DeleteFileW(powerShortcut);
    DeleteFileW(powerProgram);
    MoveFileW(savedPowerShortcut, powerShortcut);
    MoveFileW(savedPowerProgram, powerProgram);
    HKEY software;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsParent, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &software, nullptr) == ERROR_SUCCESS) {
        deleteKeyTree(software, settingsName);
        RegCloseKey(software);
    }
}
