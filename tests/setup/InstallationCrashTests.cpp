// wmsim install and uninstall, with Ravelin, killed by the fault injector at each change they
// make to the device in turn. After every death the power button still works, and the next
// wmsim command leaves the device either as it was or fully changed: the same files, folders
// and registry as after an uninterrupted run, nothing left over.
#include "tests/sim/WmsimRunner.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

const fs::path packageOutput = fs::path(HALTORA_BINARY_DIR) / "package";

// Files that change without the device changing: the store's own bytes (its contents are
// compared through an export), the lock, the event log and the home screen's decoded copy.
bool isBookkeeping(const std::string& name) {
    for (const char* prefix : {"registry.db", "wmsim.lock", "events.jsonl", "home.565"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

class InstallationCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runWmsim({"create", pristine.string()}).status, 0);
        // The package as built, with the probe for the program: it starts without changing
        // the device, so that the next command's state is the installation's alone.
        fs::copy(packageOutput, package, fs::copy_options::recursive);
        fs::copy_file(wmsim::test::probeProgram(), package / "Haltora.exe",
                      fs::copy_options::overwrite_existing);
        writeFile(package / "resources" / "lang" / "fr.txt", "une langue");
        stockProgram = readFile(pristine / "Windows" / "PowerOffWarning.exe");
        stockShortcut = readFile(pristine / "Windows" / "Long_Power.lnk");
    }

    // The device's files and folders with its registry, as two runs must leave them alike.
    std::map<std::string, std::string> stateOf(const fs::path& device) {
        auto state = wmsim::test::snapshot(device);
        std::erase_if(state, [](const auto& entry) { return isBookkeeping(entry.first); });
        state["(registry)"] = runWmsim({"reg", device.string(), "export"}).out;
        return state;
    }

    void copyDevice(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    // Right after a death, before anything finishes the change: the shortcut is whole and
    // names a program that is the system's or Haltora, whole.
    bool powerButtonWorks(const fs::path& device) {
        std::string shortcut = readFile(device / "Windows" / "Long_Power.lnk");
        std::string program = readFile(device / "Windows" / "PowerOffWarning.exe");
        return shortcut == stockShortcut &&
               (program == stockProgram || program == readFile(package / "Haltora.exe"));
    }

    struct Outcome {
        long deaths = 0;
        long undone = 0;
        long finished = 0;
    };

    // Kills `command` on a copy of `start` at each change in turn; after each death the next
    // command must leave the device as `start` or as `end`.
    Outcome killAtEveryChange(const fs::path& start, const std::vector<std::string>& command,
                              const std::map<std::string, std::string>& startState,
                              const std::map<std::string, std::string>& endState) {
        Outcome outcome;
        for (long change = 1;; ++change) {
            copyDevice(start, work);
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.begin() + 1, work.string());
            auto killed = runWmsim(arguments, {{"WINCE_CRASH_AT", std::to_string(change)}});
            if (killed.status == 0) {
                break;
            }
            EXPECT_EQ(killed.status, 128 + 9) << "death at " << change << ": " << killed.err;
            EXPECT_TRUE(powerButtonWorks(work)) << "death at " << change;
            auto next = runWmsim({"power", work.string(), "--log", (folder / "log").string()});
            EXPECT_EQ(next.status, 0) << "death at " << change << ": " << next.err;
            auto state = stateOf(work);
            bool asBefore = state == startState, changed = state == endState;
            EXPECT_TRUE(asBefore || changed) << "death at " << change << " left the device torn";
            outcome.undone += asBefore;
            outcome.finished += changed;
            ++outcome.deaths;
            if (HasFailure()) {
                break; // one torn device says enough
            }
        }
        EXPECT_GT(outcome.deaths, 10) << "the injector hardly reached the command";
        std::cout << outcome.deaths << " deaths injected and survived: " << outcome.undone
                  << " left the device as it was, " << outcome.finished << " fully changed\n";
        return outcome;
    }

    TemporaryFolder folder;
    fs::path pristine = folder / "pristine";
    fs::path installed = folder / "installed";
    fs::path changed = folder / "changed"; // as the command leaves the device, undisturbed
    fs::path work = folder / "work";
    fs::path package = folder / "package";
    std::string stockProgram, stockShortcut;
};

TEST_F(InstallationCrashTest, AnInstallationKilledAnywhereIsUndoneOrFinished) {
    copyDevice(pristine, installed);
    ASSERT_EQ(runWmsim({"install", installed.string(), package.string()}).status, 0);
    auto outcome = killAtEveryChange(pristine, {"install", package.string()}, stateOf(pristine),
                                     stateOf(installed));
    EXPECT_GT(outcome.undone, 0);
    EXPECT_GT(outcome.finished, 0) << "a death after the setup library ran is finished";
}

TEST_F(InstallationCrashTest, ARemovalKilledAnywhereIsFinished) {
    copyDevice(pristine, installed);
    ASSERT_EQ(runWmsim({"install", installed.string(), package.string()}).status, 0);
    copyDevice(installed, changed);
    ASSERT_EQ(runWmsim({"uninstall", changed.string()}).status, 0);
    auto outcome =
        killAtEveryChange(installed, {"uninstall"}, stateOf(installed), stateOf(changed));
    EXPECT_GT(outcome.finished, 0);
}

// Asked again, a removal that a death interrupted is finished and reported as done.
TEST_F(InstallationCrashTest, AnUninstallRunAgainAfterADeathSucceeds) {
    copyDevice(pristine, installed);
    ASSERT_EQ(runWmsim({"install", installed.string(), package.string()}).status, 0);
    copyDevice(installed, changed);
    ASSERT_EQ(runWmsim({"uninstall", changed.string()}).status, 0);
    auto removedState = stateOf(changed);
    for (long change = 1; !HasFailure(); ++change) {
        copyDevice(installed, work);
        auto killed =
            runWmsim({"uninstall", work.string()}, {{"WINCE_CRASH_AT", std::to_string(change)}});
        if (killed.status == 0) {
            break;
        }
        // Only a death after the journal went (leaving just an empty folder) may find nothing
        // installed; every other death is finished and reported as a removal.
        bool journalled = fs::exists(work / "Windows" / "AppMgr" / "Haltora" / "journal.txt");
        auto again = runWmsim({"uninstall", work.string()});
        if (again.status == 0) {
            EXPECT_NE(again.out.find("removed the package"), std::string::npos) << again.out;
        } else {
            EXPECT_FALSE(journalled) << "death at " << change << ": " << again.err;
            EXPECT_NE(again.err.find("no package is installed"), std::string::npos) << again.err;
        }
        EXPECT_TRUE(stateOf(work) == removedState) << "death at " << change;
    }
}

// A reinstallation replaces files of the first; undone, it puts every one of them back.
TEST_F(InstallationCrashTest, AReinstallationKilledAnywhereKeepsTheFirstOrTheSecond) {
    copyDevice(pristine, installed);
    ASSERT_EQ(runWmsim({"install", installed.string(), package.string()}).status, 0);
    writeFile(package / "resources" / "VGA" / "skin.png", "a newer skin image");
    writeFile(package / "resources" / "VGA" / "extra.png", "one more");
    copyDevice(installed, changed);
    ASSERT_EQ(runWmsim({"install", changed.string(), package.string()}).status, 0);
    auto outcome = killAtEveryChange(installed, {"install", package.string()}, stateOf(installed),
                                     stateOf(changed));
    EXPECT_GT(outcome.undone, 0);
}

} // namespace
