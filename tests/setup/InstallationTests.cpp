// Ravelin installed and removed by wmsim on real devices: the power button starts the installed
// program, and the stock prompt again after removal.
#include "tests/sim/WmsimRunner.h"

#include "platform/device/Device.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wmsim::test::AttachedDevice;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Each test builds a device folder and a package folder under one temporary folder, then runs
// wmsim commands on them in the order create, install, uninstall, power. The stock program and
// shortcut are read before the installation and serve as the reference for what is saved and later
// restored. Results are checked from outside: files are compared byte for byte in the device
// folder, settings are read through the registry, and the power button is judged by the command's
// output and its event log.
const fs::path packageOutput = fs::path(HALTORA_BINARY_DIR) / "package";
// wmsim takes the root as part of the key, while RegOpenKeyExW below gets it as a separate
// argument and so spells the key without HKLM.
constexpr char settingsKey[] = "HKLM\\SOFTWARE\\Velmora_Haltora";

// The paths are initialised from folder, and windows from device, so folder must stay the first
// member and device must come before windows.
class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runWmsim({"create", device.string()}).status, 0);
        // Read these before any installation, which puts other files under the same two names. A
        // failed create ends SetUp above, and the test body is then skipped.
        stockProgram = readFile(windows / "PowerOffWarning.exe");
        stockShortcut = readFile(windows / "Long_Power.lnk");
        // The setup library and shortcut as built; the probe stands in for the program.
        fs::create_directories(package / "resources" / "VGA");
        fs::copy_file(packageOutput / "Ravelin.dll", package / "Ravelin.dll");
        fs::copy_file(packageOutput / "Long_Power.lnk", package / "Long_Power.lnk");
        fs::copy_file(wmsim::test::probeProgram(), package / "Haltora.exe");
        writeFile(package / "resources" / "VGA" / "skin.png", "a skin image");
    }

    // ASSERT_EQ works only in a function returning void. A failure ends this helper and is
    // recorded, but the calling test runs on.
    void install() {
        auto result = runWmsim({"install", device.string(), package.string()});
        ASSERT_EQ(result.status, 0) << result.err;
    }

    void uninstall() {
        auto result = runWmsim({"uninstall", device.string()});
        ASSERT_EQ(result.status, 0) << result.err;
    }

    // Hands back the result unchecked, because a device without a shortcut is expected to fail
    // here.
    wmsim::test::WmsimResult power() {
        return runWmsim({"power", device.string(), "--log", log.string()});
    }

    TemporaryFolder folder;
    fs::path device = folder / "device";
    fs::path windows = device / "Windows";
    fs::path package = folder / "package";
    fs::path log = folder / "events.jsonl";
    std::string stockProgram, stockShortcut;
};

TEST_F(InstallationTest, InstallingPutsTheProgramOnThePowerButton) {
    install();
    {
        // Lives only in this block, so it is gone before power() runs the tool on the same device.
        AttachedDevice attached(device);
        HKEY key = nullptr;
        ASSERT_EQ(
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", 0, KEY_READ, &key), 0);
        char16_t data[128] = {};
        DWORD type = 0, size = sizeof data;
        ASSERT_EQ(RegQueryValueExW(key, u"SourcesDirectory", nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size),
                  0);
        RegCloseKey(key);
        std::u16string expected = u"\\Program Files\\Haltora\\resources\\VGA\\";
        EXPECT_EQ(type, DWORD(REG_SZ));
        // The size is in bytes without a terminator: 37 characters give 74, where a counted
        // terminator would give 76.
        EXPECT_EQ(size, expected.size() * 2);
        EXPECT_EQ(std::u16string(data, size / 2), expected);
    }
    EXPECT_EQ(readFile(windows / "PowerOffWarningOld.exe"), stockProgram);
    EXPECT_EQ(readFile(windows / "Long_Power.old"), stockShortcut);
    EXPECT_EQ(readFile(windows / "PowerOffWarning.exe"), readFile(package / "Haltora.exe"));
    EXPECT_EQ(readFile(windows / "Long_Power.lnk"), readFile(package / "Long_Power.lnk"));

    auto result = power();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("program=\\Windows\\PowerOffWarning.exe"), std::string::npos)
        << "the installed program answers: " << result.out;
    // The stock prompt logs a message box, as the removal test shows, so its absence means the
    // stock prompt did not run.
    EXPECT_EQ(readFile(log).find("messagebox"), std::string::npos) << readFile(log);
}

// At the second run PowerOffWarning.exe is already the package's program. Saving it again would
// overwrite the only copy of the stock file.
TEST_F(InstallationTest, InstallingTwiceKeepsTheStockFilesSavedFirst) {
    install();
    install();
    EXPECT_EQ(readFile(windows / "PowerOffWarningOld.exe"), stockProgram);
    EXPECT_EQ(readFile(windows / "Long_Power.old"), stockShortcut);
    EXPECT_EQ(readFile(windows / "PowerOffWarning.exe"), readFile(package / "Haltora.exe"));
}

TEST_F(InstallationTest, RemovalRestoresTheStockPromptAndDeletesTheSettings) {
    install();
    for (std::vector<std::string> set :
         {std::vector<std::string>{settingsKey, "langFile", "REG_SZ", "\\lang\\fr.txt"},
          {settingsKey, "velmoraVersion", "REG_DWORD", "1"},
          {std::string(settingsKey) + "\\Sub\\Deeper", "x", "REG_SZ", "y"}}) {
        // The loop copies each list so that it can be extended. The first becomes reg, device,
        // set, key, langFile, REG_SZ, \lang\fr.txt. The third creates nested subkeys, so removal
        // has to delete a tree and not just values.
        set.insert(set.begin(), {"reg", device.string(), "set"});
        ASSERT_EQ(runWmsim(set).status, 0);
    }
    uninstall();
    EXPECT_EQ(readFile(windows / "PowerOffWarning.exe"), stockProgram);
    EXPECT_EQ(readFile(windows / "Long_Power.lnk"), stockShortcut);
    EXPECT_FALSE(fs::exists(windows / "PowerOffWarningOld.exe"));
    EXPECT_FALSE(fs::exists(windows / "Long_Power.old"));
    EXPECT_FALSE(fs::exists(device / "Program Files" / "Haltora"));
    // The query must fail, since a key left behind, even an empty one, would still be found.
    auto query = runWmsim({"reg", device.string(), "query", settingsKey});
    EXPECT_NE(query.status, 0) << query.out;

    auto result = power();
    ASSERT_EQ(result.status, 0) << result.err;
    std::string events = readFile(log);
    EXPECT_NE(events.find("\"event\":\"messagebox\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"event\":\"power\""), std::string::npos) << events;
}

TEST_F(InstallationTest, RemovalWithoutSavedFilesLeavesNothingUnderTheirNames) {
    install();
    // With no saved copy there is nothing to restore, yet the package's files must still leave the
    // two stock names.
    fs::remove(windows / "PowerOffWarningOld.exe");
    fs::remove(windows / "Long_Power.old");
    uninstall();
    for (const char* name :
         {"PowerOffWarning.exe", "Long_Power.lnk", "PowerOffWarningOld.exe", "Long_Power.old"}) {
        EXPECT_FALSE(fs::exists(windows / name)) << name;
    }
    auto result = power();
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("no power button shortcut"), std::string::npos) << result.err;
}

} // namespace
