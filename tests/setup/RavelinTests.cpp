// Ravelin's entry points on a test device, as the installer calls them.
#include "platform/device/TestDevice.h"

#include <ce_setup.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

using wince::test::TestDevice;

// The tests call the setup functions directly in their own process and compare files by short
// texts that tell where each came from. SetUp lays out the system's files in \Windows and the
// package in the installation folder. Install_Exit then saves the former under their old names and
// copies the latter over them, and Uninstall_Init reverses this and deletes the registry key. That
// order matters, because removal depends on what an installation saved.
constexpr char16_t installDir[] = u"\\Program Files\\Haltora";
constexpr char stockProgram[] = "stock power-off prompt";
// A Windows CE shortcut is text: the length of the command, a # and the command. The path has 28
// characters and the quotes add two, which gives 30, so the number and the path change together.
constexpr char stockShortcut[] = "30#\"\\Windows\\PowerOffWarning.exe\"";

// GoogleTest makes a new fixture object for each test, so each starts with its own device, built
// before SetUp writes to it.
class RavelinTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.writeFile(u"\\Windows\\PowerOffWarning.exe", stockProgram);
        device.writeFile(u"\\Windows\\Long_Power.lnk", stockShortcut);
        putPackage("Haltora, first build", "36#\"\\Program Files\\Haltora\\Haltora.exe\"");
    }

    // Can be called again after an installation to put a newer build in the package folder;
    // \Windows stays as it is until the next install().
    void putPackage(std::string_view program, std::string_view shortcut) {
        device.writeFile(u"\\Program Files\\Haltora\\Haltora.exe", program);
        device.writeFile(u"\\Program Files\\Haltora\\Long_Power.lnk", shortcut);
    }

    // The five zeros are the installer's counts of failed directories, files, registry keys,
    // registry values and shortcuts.
    void install() { ASSERT_EQ(Install_Exit(nullptr, installDir, 0, 0, 0, 0, 0), 0); }

    // A missing file yields a text that no test file contains, so one comparison checks both
    // presence and content.
    std::string windowsFile(const char16_t* name) {
        std::u16string path = std::u16string(u"\\Windows\\") + name;
        return device.fileExists(path) ? device.readFile(path) : "(missing)";
    }

    // Returns the registry's error code so that tests can tell an absent key from another failure.
    // On success the caller must close the key.
    static LONG openSettings(HKEY* key) {
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", 0, KEY_READ, key);
    }

    TestDevice device;
};

TEST_F(RavelinTest, InstallRecordsTheResourcesAndTakesThePowerButton) {
    install();
    HKEY key = nullptr;
    ASSERT_EQ(openSettings(&key), ERROR_SUCCESS);
    char16_t data[128] = {};
    // On input size is the buffer's capacity in bytes, 128 characters or 256 bytes; the query
    // replaces it with the size of the stored value.
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"SourcesDirectory", nullptr, &type,
                               reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::u16string expected = u"\\Program Files\\Haltora\\resources\\VGA\\";
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, expected.size() * 2) << "no terminator is counted";
    EXPECT_EQ(std::u16string(data, size / 2), expected);

    EXPECT_EQ(windowsFile(u"PowerOffWarningOld.exe"), stockProgram);
    EXPECT_EQ(windowsFile(u"Long_Power.old"), stockShortcut);
    EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), "Haltora, first build");
    EXPECT_EQ(windowsFile(u"Long_Power.lnk"), "36#\"\\Program Files\\Haltora\\Haltora.exe\"");
}

TEST_F(RavelinTest, ASecondInstallationKeepsTheFilesSavedByTheFirst) {
    install();
    // Both texts differ from the first build, which shows that the second run replaces the active
    // files while the saved ones stay.
    putPackage("Haltora, second build", "second shortcut");
    install();
    EXPECT_EQ(windowsFile(u"PowerOffWarningOld.exe"), stockProgram);
    EXPECT_EQ(windowsFile(u"Long_Power.old"), stockShortcut);
    EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), "Haltora, second build");
    EXPECT_EQ(windowsFile(u"Long_Power.lnk"), "second shortcut");
}

TEST_F(RavelinTest, RemovalRestoresTheSystemFilesAndDeletesTheWholeKey) {
    install();
    HKEY key = nullptr, sub = nullptr, other = nullptr;
    // Creates Inner as well as Deeper, so the settings key has two levels below it and cannot be
    // removed by deleting a single key.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora\\Inner\\Deeper", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              0);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_HaltoraOther", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &other, nullptr),
              0);
    ASSERT_EQ(openSettings(&key), ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(key, u"velmoraVersion", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    // Twelve bytes are the five characters of x.txt and the terminator, two bytes each.
    RegSetValueExW(key, u"langFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x.txt"), 12);
    // All handles are closed before the removal, so none of them is open on a key while it is
    // being deleted.
    RegCloseKey(key);
    RegCloseKey(sub);
    RegCloseKey(other);

    ASSERT_EQ(Uninstall_Init(nullptr, installDir), 0);
    EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), stockProgram);
    EXPECT_EQ(windowsFile(u"Long_Power.lnk"), stockShortcut);
    EXPECT_EQ(windowsFile(u"PowerOffWarningOld.exe"), "(missing)");
    EXPECT_EQ(windowsFile(u"Long_Power.old"), "(missing)");
    // The exact code matters, since any other error could mean that the key still exists but did
    // not open.
    EXPECT_EQ(openSettings(&key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_HaltoraOther", 0, KEY_READ, &other),
        ERROR_SUCCESS)
        << "a key whose name only starts the same stays";
    RegCloseKey(other);
}

TEST_F(RavelinTest, RemovalWithoutSavedFilesLeavesBothNamesEmpty) {
    install();
    DeleteFileW(u"\\Windows\\PowerOffWarningOld.exe");
    DeleteFileW(u"\\Windows\\Long_Power.old");
    ASSERT_EQ(Uninstall_Init(nullptr, installDir), 0);
    for (const char16_t* name : {u"PowerOffWarning.exe", u"Long_Power.lnk",
                                 u"PowerOffWarningOld.exe", u"Long_Power.old"}) {
        EXPECT_EQ(windowsFile(name), "(missing)");
    }
}

// Nothing is there to move, copy or delete, and the directory may be missing: every call still
// lets the installer go on, and nothing is made out of nothing.
TEST_F(RavelinTest, EveryEntryPointReturnsZeroWhateverFails) {
    // Takes away the system's files and the package's, leaving no source for either a backup or a
    // copy.
    for (const char16_t* name :
         {u"\\Windows\\PowerOffWarning.exe", u"\\Windows\\Long_Power.lnk",
          u"\\Program Files\\Haltora\\Haltora.exe", u"\\Program Files\\Haltora\\Long_Power.lnk"}) {
        DeleteFileW(name);
    }
    EXPECT_EQ(Install_Init(nullptr, TRUE, FALSE, nullptr), codeINSTALL_INIT_CONTINUE);
    // Neither a null directory nor nonzero failure counts may change the answer.
    EXPECT_EQ(Install_Exit(nullptr, nullptr, 1, 2, 3, 4, 5), codeINSTALL_EXIT_DONE);
    EXPECT_EQ(Install_Exit(nullptr, u"\\No\\Such\\Folder", 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
    EXPECT_EQ(Uninstall_Init(nullptr, nullptr), codeUNINSTALL_INIT_CONTINUE);
    EXPECT_EQ(Uninstall_Init(nullptr, installDir), codeUNINSTALL_INIT_CONTINUE);
    EXPECT_EQ(Uninstall_Exit(nullptr), codeUNINSTALL_EXIT_DONE);
    EXPECT_EQ(windowsFile(u"PowerOffWarning.exe"), "(missing)");
    EXPECT_EQ(windowsFile(u"Long_Power.lnk"), "(missing)");
}

} // namespace
