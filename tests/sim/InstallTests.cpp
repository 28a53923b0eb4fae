// wmsim install and uninstall as the device's installer, with setup libraries that note their
// calls or misbehave (FixtureSetup.cpp).
#include "tests/sim/WmsimRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <future>

namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::snapshot;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Installs small packages on a fresh device and compares the device's folder with what the
// installer should have left. SetUp creates the device for each test, and makePackage builds a
// package beside it with a chosen variant of the setup library. calls() reads the notes that
// library wrote on the device, while files() gives a picture of the device for tests where nothing
// may change. The libraries write their notes even when they refuse, so such tests keep
// setup-calls.txt out of the comparison. The last tests turn to commands that meet on one device.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runWmsim({"create", device.string()}).status, 0); }

    // A package with two files and a subfolder, and the setup library `setup`.
    fs::path makePackage(const std::string& name, const std::string& setup,
                         const std::string& version = "1") {
        fs::path package = folder / name;
        fs::create_directories(package);
        fs::copy_file(wmsim::test::fixtureSetup(setup), package / "Setup.dll");
        writeFile(package / "a.txt", "a, version " + version);
        // The length is given because the text holds a zero byte; without it the string would end
        // after "b".
        writeFile(package / "Sub" / "b.bin", std::string("b\0b", 3));
        return package;
    }

    std::string calls() { return readFile(device / "setup-calls.txt"); }

    // The device's files, but not the registry store (SQLite may touch it when only reading).
    std::map<std::string, std::string> files() {
        auto all = snapshot(device);
        // Matching the start of the name also drops SQLite's companion files, such as
        // registry.db-wal.
        std::erase_if(all, [](const auto& entry) { return entry.first.find("registry.db") == 0; });
        return all;
    }

    // Must stay ahead of `device` and `installed`: members are initialised in order of
    // declaration, and each path is built from the one before.
    TemporaryFolder folder;
    fs::path device = folder / "device";
    fs::path installed = device / "Program Files" / "Haltora";
};

TEST_F(InstallTest, CopiesThePackageThenCallsTheSetupLibrary) {
    auto result =
        runWmsim({"install", device.string(), makePackage("p", "RecordingSetup").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(installed / "a.txt"), "a, version 1");
    EXPECT_EQ(readFile(installed / "Sub" / "b.bin"), std::string("b\0b", 3));
    // The setup library is not installed with the program's files. It is kept under
    // \Windows\AppMgr, where a later uninstall loads it.
    EXPECT_FALSE(fs::exists(installed / "Setup.dll"));
    EXPECT_EQ(readFile(device / "Windows" / "AppMgr" / "Haltora" / "Setup.dll"),
              readFile(wmsim::test::fixtureSetup("RecordingSetup")));
    // "1 0" means first call, not previously installed. "present" shows that a.txt was already
    // copied when Install_Init ran.
    EXPECT_EQ(calls(), "Install_Init 1 0 \\Program Files\\Haltora present\n"
                       "Install_Exit \\Program Files\\Haltora\n");

    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("q", "RecordingSetup", "2").string()})
            .status,
        0);
    EXPECT_EQ(readFile(installed / "a.txt"), "a, version 2");
    EXPECT_NE(calls().find("Install_Init 1 1 "), std::string::npos) << "previously installed";
}

TEST_F(InstallTest, UninstallCallsTheSetupLibraryAroundRemovingTheFiles) {
    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("p", "RecordingSetup").string()}).status,
        0);
    // Drops the notes of the installation, so the exact comparison below covers the removal alone.
    fs::remove(device / "setup-calls.txt");
    // A file the package did not bring must survive, and with it the folder that holds it.
    writeFile(installed / "Sub" / "mine.txt", "made on the device");
    auto result = runWmsim({"uninstall", device.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // a.txt is still present at Uninstall_Init, so that call comes before the files are deleted.
    EXPECT_EQ(calls(), "Uninstall_Init \\Program Files\\Haltora present\nUninstall_Exit\n");
    EXPECT_FALSE(fs::exists(installed / "a.txt"));
    EXPECT_FALSE(fs::exists(installed / "Sub" / "b.bin"));
    EXPECT_EQ(readFile(installed / "Sub" / "mine.txt"), "made on the device");
    EXPECT_NE(result.out.find("kept \\Program Files\\Haltora\\Sub"), std::string::npos)
        << result.out;
    EXPECT_FALSE(fs::exists(device / "Windows" / "AppMgr" / "Haltora"));
    EXPECT_TRUE(fs::exists(device / "Program Files"));

    auto again = runWmsim({"uninstall", device.string()});
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.err.find("no package is installed in \\Program Files\\Haltora"),
              std::string::npos)
        << again.err;
}

TEST_F(InstallTest, AnotherFolderIsNamedWithToAndFrom) {
    std::string package = makePackage("p", "RecordingSetup").string();
    ASSERT_EQ(
        runWmsim({"install", device.string(), package, "--to", "\\Storage Card\\Tools\\"}).status,
        0);
    EXPECT_EQ(readFile(device / "Storage Card" / "Tools" / "a.txt"), "a, version 1");
    // Without --from the command looks in \Program Files\Haltora, where nothing was installed.
    EXPECT_NE(runWmsim({"uninstall", device.string()}).status, 0);
    // The two folders share just their last name, Tools, and that is enough to clash with the
    // package in \Storage Card\Tools.
    auto clash = runWmsim({"install", device.string(), package, "--to", "\\Other\\Tools"});
    EXPECT_NE(clash.status, 0);
    EXPECT_NE(clash.err.find("another package is installed in \\Storage Card\\Tools"),
              std::string::npos)
        << clash.err;
    // Letter case and the trailing backslash given at installation make no difference.
    ASSERT_EQ(runWmsim({"uninstall", device.string(), "--from", "\\storage card\\tools"}).status,
              0);
    // The emptied parent folder is gone too, whereas \Program Files stays after a removal.
    EXPECT_FALSE(fs::exists(device / "Storage Card"));
}

TEST_F(InstallTest, BadInstallationsChangeNothing) {
    fs::path empty = folder / "empty", two = makePackage("two", "RecordingSetup"),
             text = makePackage("text", "RecordingSetup"),
             badName = makePackage("badName", "RecordingSetup");
    fs::create_directories(empty);
    fs::copy_file(wmsim::test::fixtureSetup("RecordingSetup"), two / "Other.DLL");
    writeFile(text / "Setup.dll", "not a library");
    // 0xE9 would start a three-byte UTF-8 sequence, but a full stop follows, so the name is not
    // valid UTF-8.
    writeFile(badName / "Sub" / "caf\xe9.txt", "a Latin-1 name");
    writeFile(device / "Program Files" / "notes.txt", "a file where a folder would go");
    // The link's target is relative to the link, so it leads to the device's own \Windows. An
    // install path through it must be recognised as a system folder although its text does not say
    // so.
    fs::create_directory_symlink("Windows", device / "Shortcut to Windows");
    std::string dir = device.string(), good = makePackage("good", "RecordingSetup").string();
    // The rows share one device. The cancel row is refused at Install_Init and the undo row at
    // Install_Exit, so in both the package's files were already copied and must be taken away
    // again. The last row finds no package to remove, because none of the installations before it
    // held.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"install", dir, (folder / "none").string()}, "is not a package folder"},
        {{"install", dir, empty.string()}, "has no setup library"},
        {{"install", dir, two.string()}, "has more than one .dll"},
        {{"install", dir, text.string()}, "cannot load the setup library"},
        {{"install", dir, makePackage("partial", "MissingExitSetup").string()},
         "lacks the entry point Install_Exit"},
        {{"install", dir, makePackage("cancel", "CancelInstallSetup").string()},
         "cancelled the installation"},
        {{"install", dir, makePackage("undo", "UndoInstallSetup").string()},
         "asked to undo the installation"},
        {{"install", dir, badName.string()}, "the name is not valid UTF-8"},
        {{"install", dir, good, "--to", "\\Program Files\\notes.txt\\Haltora"},
         "cannot create the folder \\Program Files\\notes.txt"},
        {{"install", dir, good, "--to", "\\Windows"}, "is a folder of the system's"},
        {{"install", dir, good, "--to", "/windows/AppMgr/Haltora/"}, "is a folder of the system's"},
        {{"install", dir, good, "--to", "\\Program Files"}, "is a folder of the system's"},
        {{"install", dir, good, "--to", "\\Shortcut to Windows\\Haltora"},
         "is a folder of the system's"},
        {{"uninstall", dir, "--from", "\\Windows"}, "is a folder of the system's"},
        {{"install", dir, good, "--to", "\\Program Files\\..\\Haltora"},
         "cannot create the folder"},
        {{"install", dir, good, "--to", "Program Files\\Haltora"}, "not a full device path"},
        {{"install", dir, good, "--to", "\\"}, "not a full device path"},
        {{"install", folder.path().string(), good}, "is not a device"},
        {{"install", dir}, "missing PACKAGE"},
        {{"install", dir, good, "--from", "\\x"}, "unknown option --from"},
        {{"uninstall", dir, "--to", "\\x"}, "unknown option --to"},
        {{"uninstall", dir}, "no package is installed"},
    };
    // Taken after notes.txt and the link were added to the device, so both belong to the expected
    // state.
    auto before = files();
    for (const auto& c : cases) {
        auto result = runWmsim(c.arguments);
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in: " << result.err;
        // Removing a missing file is no error, so this also suits rows that never reached a setup
        // library.
        fs::remove(device / "setup-calls.txt");
        EXPECT_EQ(files(), before) << c.message;
    }
}

// A reinstallation that fails midway (a file of the package meets a folder of that name) puts
// back what it overwrote, the kept setup library included.
TEST_F(InstallTest, AFailedReinstallationKeepsThePreviousOne) {
    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("v1", "RecordingSetup").string()}).status,
        0);
    fs::remove(device / "setup-calls.txt");
    // A folder named like a file of the second package, so that copying z.txt fails.
    fs::create_directories(installed / "z.txt");
    // Carries a different library from v1, so files() would show it if the kept Setup.dll were not
    // put back.
    fs::path v2 = makePackage("v2", "KeepKeySetup", "2");
    writeFile(v2 / "z.txt", "collides");
    auto before = files();
    auto result = runWmsim({"install", device.string(), v2.string()});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("z.txt"), std::string::npos) << result.err;
    // setup-calls.txt was absent from the first picture, so equality also means that the failed
    // run noted no call.
    EXPECT_EQ(files(), before);
    EXPECT_EQ(readFile(installed / "a.txt"), "a, version 1");
}

TEST_F(InstallTest, ACancelledRemovalRemovesNothing) {
    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("p", "CancelRemovalSetup").string()})
            .status,
        0);
    auto before = files();
    auto result = runWmsim({"uninstall", device.string()});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("cancelled the removal"), std::string::npos) << result.err;
    fs::remove(device / "setup-calls.txt");
    // The first picture still has the installation's notes and the refused removal adds another,
    // so the file leaves both sides.
    before.erase("setup-calls.txt");
    EXPECT_EQ(files(), before);
}

TEST_F(InstallTest, AKeptSetupLibraryThatIsGoneIsReported) {
    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("p", "RecordingSetup").string()}).status,
        0);
    fs::remove(device / "Windows" / "AppMgr" / "Haltora" / "Setup.dll");
    auto result = runWmsim({"uninstall", device.string()});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("cannot load the setup library"), std::string::npos) << result.err;
    // With no library to ask, the removal stops before it deletes a.txt.
    EXPECT_TRUE(fs::exists(installed / "a.txt"));
}

TEST_F(InstallTest, ARegistryKeyTheSetupLibraryLeftIsReported) {
    ASSERT_EQ(
        runWmsim({"install", device.string(), makePackage("p", "KeepKeySetup").string()}).status,
        0);
    auto result = runWmsim({"uninstall", device.string()});
    // A leftover key makes the command fail even though the files are removed.
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("could not delete the registry key "
                              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora_Haltora"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(installed / "a.txt")) << "the removal itself went through";
    EXPECT_EQ(
        runWmsim({"reg", device.string(), "query", "HKLM\\SOFTWARE\\Velmora_Haltora\\Deep"}).status,
        0);
}

} // namespace

// Commands on one device take turns: the second waits for the first's lock, and a library one
// installation loaded is never rewritten under it by another.
TEST_F(InstallTest, InstallationsAtOnceTakeTurns) {
    std::string dir = device.string();
    std::vector<std::string> packages;
    for (int i = 0; i < 4; ++i) {
        packages.push_back(makePackage("p" + std::to_string(i), "RecordingSetup").string());
    }
    // Declared after `dir`, which the threads use by reference: a future from std::async waits in
    // its destructor, so an early exit from the test would still finish the runs before `dir`
    // goes.
    std::vector<std::future<wmsim::test::WmsimResult>> runs;
    for (const auto& package : packages) {
        // launch::async starts each run on its own thread; a deferred one would wait for get(),
        // and the runs would follow one another without ever competing.
        runs.push_back(std::async(std::launch::async, [&, package] {
            return runWmsim({"install", dir, package});
        }));
    }
    for (auto& run : runs) {
        auto result = run.get();
        EXPECT_EQ(result.status, 0) << result.err;
    }
    EXPECT_EQ(readFile(device / "Windows" / "AppMgr" / "Haltora" / "Setup.dll"),
              readFile(wmsim::test::fixtureSetup("RecordingSetup")));
    auto result = runWmsim({"uninstall", dir});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(installed));
}

TEST_F(InstallTest, ACommandOnADeviceThatStaysBusyGivesUp) {
    int lock = open((device / "wmsim.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // A query changes nothing in the registry, yet it too needs the lock.
    auto result = runWmsim({"reg", device.string(), "query", "HKLM"});
    // Closing the descriptor releases the lock, which the last query relies on.
    close(lock);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("wmsim: the device is busy"), std::string::npos) << result.err;
    EXPECT_EQ(runWmsim({"reg", device.string(), "query", "HKLM"}).status, 0) << "free again";
}
