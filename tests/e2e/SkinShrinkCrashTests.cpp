// The one-time shrink of the skin on a small screen, killed by the fault injector at each change
// the first start makes in turn, and two first starts at once: every later start finds each
// skin file shrunk exactly once, as one undisturbed start leaves it, and nothing left over.
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <future>
#include <iostream>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::snapshot;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// The device in first is installed but never started, and every trial works on a fresh copy of it.
// One undisturbed start of the reference copy gives the file contents that all disturbed starts
// are compared with.
class SkinShrinkCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(idle, "wait 10\n");
        writeFile(shot, "screenshot " + (folder / "page.png").string() + "\n");
        copyDevice(first.root(), reference);
        // Status 124 means the page stayed up until the run's idle time ended it. Without such a
        // start the snapshot taken next would be no valid reference.
        ASSERT_EQ(power(reference, idle).status, 124);
        shrunk = filesOf(reference);
    }

    // The target is deleted first, so files left by the previous trial cannot leak into the next
    // one.
    static void copyDevice(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }

    wmsim::test::WmsimResult power(const fs::path& device, const fs::path& script,
                                   const wmsim::test::EnvironmentChanges& environment = {}) {
        return runWmsim({"power", device.string(), "--script", script.string(), "--log",
                         (folder / "log").string()},
                        environment);
    }

    // What a start writes: the skin and its marker, and the fonts in \Windows.
    static std::map<std::string, std::string> filesOf(const fs::path& device) {
        auto files = snapshot(device / "Program Files" / "Haltora" / "resources");
        for (const auto& [name, bytes] : snapshot(device / "Windows")) {
            // The prefix keeps a font from overwriting a resource of the same name in the merged
            // map.
            files["Windows/" + name] = bytes;
        }
        return files;
    }

    // The names whose bytes differ between the two, or that only one has.
    static std::vector<std::string>
    differences(const std::map<std::string, std::string>& found,
                const std::map<std::string, std::string>& expected) {
        // Two passes are needed: the first finds changed and extra files, the second absent ones.
        // Found {a, b} against expected {a, c}, with a equal, gives "b" and "c (missing)".
        std::vector<std::string> names;
        for (const auto& [name, bytes] : found) {
            auto other = expected.find(name);
            if (other == expected.end() || other->second != bytes) {
                names.push_back(name);
            }
        }
        for (const auto& [name, bytes] : expected) {
            if (!found.count(name)) {
                names.push_back(name + " (missing)");
            }
        }
        return names;
    }

    // These members initialise in declaration order, so folder must stay above the paths built
    // from it.
    SimulatedDevice first{{"qvga"}};
    TemporaryFolder folder;
    fs::path reference = folder / "reference";
    fs::path work = folder / "work";
    fs::path idle = folder / "idle.txt", shot = folder / "shot.txt";
    std::map<std::string, std::string> shrunk;
};

// The change number rises by one until a start gets through without being killed, so the loop
// needs no count of changes known beforehand.
TEST_F(SkinShrinkCrashTest, AFirstStartKilledAnywhereLeavesEachFileShrunkOnce) {
    long deaths = 0;
    for (long change = 1;; ++change) {
        copyDevice(first.root(), work);
        auto killed = power(work, idle, {{"WINCE_CRASH_AT", std::to_string(change)}});
        // 128 + 9 is the usual status for a process ended by SIGKILL. Any other status ends the
        // loop, and it must then be 124, an ordinary start.
        if (killed.status != 128 + 9) {
            EXPECT_EQ(killed.status, 124) << "change " << change << ": " << killed.err;
            break;
        }
        ++deaths;
        // The second start runs on the same folder without the injector, so it has to recover from
        // whatever the killed one left.
        ASSERT_EQ(power(work, idle).status, 124) << "after the death at " << change;
        ASSERT_EQ(differences(filesOf(work), shrunk), std::vector<std::string>())
            << "after the death at " << change;
    }
    // If the injector never fired, the first start would end normally and the loop would stop with
    // 0 deaths; this bound keeps that from passing.
    EXPECT_GT(deaths, 21) << "the injector hardly reached the shrink";
    std::cout << deaths << " deaths injected and survived\n";
}

TEST_F(SkinShrinkCrashTest, TwoFirstStartsAtOnceBothShowTheShrunkPage) {
    // The reference was already shrunk in SetUp, so this screenshot shows the page of a later,
    // settled start.
    ASSERT_EQ(power(reference, shot).status, 124);
    std::string page = readFile(folder / "page.png");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt begins from the unshrunk copy again, otherwise only the first would race
        // over the shrink.
        copyDevice(first.root(), work);
        std::vector<std::future<wmsim::test::WmsimResult>> runs;
        std::vector<fs::path> scripts;
        for (int i = 0; i < 2; ++i) {
            scripts.push_back(folder / ("shot-" + std::to_string(i) + ".txt"));
            // Each start saves to its own picture, so neither can hide the other's result.
            writeFile(scripts.back(),
                      "screenshot " + (folder / ("page-" + std::to_string(i) + ".png")).string() +
                          "\n");
        }
        for (const auto& script : scripts) {
            // The async policy starts a thread at once; a deferred call would wait for get() and
            // the starts would run one after the other.
            runs.push_back(
                std::async(std::launch::async, [&, script] { return power(work, script); }));
        }
        // get() blocks until a run has ended, so the pictures and skin files are read only after
        // both are done.
        for (auto& run : runs) {
            EXPECT_EQ(run.get().status, 124);
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(readFile(folder / ("page-" + std::to_string(i) + ".png")), page)
                << "start " << i << " of attempt " << attempt << " showed another page";
        }
        EXPECT_EQ(differences(filesOf(work), shrunk), std::vector<std::string>())
            << "attempt " << attempt;
    }
}

} // namespace
} // namespace e2e
