// wmsim run and wmsim power on real devices: how the program is started and how its end is
// reported.
#include "tests/sim/WmsimRunner.h"

#include "platform/device/Json.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

namespace fs = std::filesystem;
using wmsim::test::EnvironmentChanges;
using wmsim::test::readFile;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// The folder name holds a space, so a shortcut to this path must put it in quotes: without them
// the target would end at "\Program".
constexpr char probePath[] = "\\Program Files\\Probe\\probe.exe";

// Writes the count that the shortcut format puts before '#'. size() counts bytes, which equals
// characters because the commands here are plain ASCII. The quoted probe path gives "32#...", and
// with " exit 7" after it "39#...".
std::string shortcutTo(const std::string& command) {
    return std::to_string(command.size()) + "#" + command;
}

// GoogleTest builds a new fixture for each test, so a test may overwrite the shortcut, the log or
// the device without touching the others.
class RunTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on a half-made device. The folders
    // come before the copy because copy_file does not create missing parents. empty.txt is a
    // script with a comment line and no steps.
    void SetUp() override {
        auto result = runWmsim({"create", device.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        fs::create_directories(device / "Program Files" / "Probe");
        fs::copy_file(wmsim::test::probeProgram(),
                      device / "Program Files" / "Probe" / "probe.exe");
        writeFile(folder / "empty.txt", "# nothing to do\n");
    }

    // Replaces the shortcut that "create" put on the device. The separating space is left out when
    // there are no arguments, so that the count covers the quoted path alone.
    void setPowerShortcut(const std::string& arguments) {
        std::string command = std::string("\"") + probePath + "\"";
        writeFile(device / "Windows" / "Long_Power.lnk",
                  shortcutTo(arguments.empty() ? command : command + " " + arguments));
    }

    // Splits the log at each newline and parses the pieces in order. Text after the last newline
    // is not returned, so an event counts only once its line is complete. Each line must be valid
    // JSON, as the parse result is used without a check.
    std::vector<wince::device::JsonValue> events(const fs::path& log) {
        std::vector<wince::device::JsonValue> lines;
        std::string text = readFile(log);
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(*wince::device::JsonValue::parse(text.substr(start, end - start)));
        }
        return lines;
    }

    // Must stay declared before device, whose initialiser reads it: members are initialised in the
    // order of their declaration.
    TemporaryFolder folder;
    fs::path device = folder / "device";
};

// The path is typed in a different case from the folders made in SetUp, so the lookup has to
// ignore case. The program must still be told the path as typed, not as it is spelled on disk.
TEST_F(RunTest, StartsTheProgramAsItsDevicePath) {
    auto result = runWmsim({"run", device.string(), "\\program files\\PROBE\\Probe.exe"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("program=\\program files\\PROBE\\Probe.exe\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("arguments=\n"), std::string::npos) << result.out;
}

TEST_F(RunTest, ChoosesWindowOrHeadless) {
    std::string script = (folder / "empty.txt").string();
    // SDL's dummy driver opens windows without a screen, so the --window rows can succeed on a
    // machine that has no display.
    EnvironmentChanges noDisplay{{"SDL_VIDEODRIVER", "dummy"}};
    // A display that is not there: a run that chooses a window fails to open it.
    EnvironmentChanges display{{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":4242"}};
    // The rows show the precedence: a display alone selects a window, --headless or --script turns
    // that into headless, and --window wins over the effect of --script while the script is still
    // used.
    struct Case {
        std::vector<std::string> options;
        EnvironmentChanges environment;
        std::string expected;
    } cases[] = {
        {{}, {}, "presenter=headless\nscripted=1"},
        {{}, display, "cannot open a window"},
        {{"--headless"}, display, "presenter=headless\nscripted=1"},
        {{"--script", script}, display, "presenter=headless\nscripted=1"},
        {{"--window"}, noDisplay, "presenter=window\nscripted=0"},
        {{"--window", "--script", script}, noDisplay, "presenter=window\nscripted=1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"run", device.string(), probePath};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        auto result = runWmsim(arguments, c.environment);
        // Both streams are searched as one text, so a row may expect either the probe's report or
        // an error message. The expected text spans a line break, which also requires the
        // presenter and scripted lines to follow each other.
        EXPECT_NE((result.out + result.err).find(c.expected), std::string::npos)
            << ::testing::PrintToString(c.options) << "\n"
            << result.out << result.err;
    }
}

// An exit code comes through unchanged, even 200, which lies in the range used for signals. A
// death by signal becomes 128 plus its number, here 128 + 15 = 143, and is also named in a
// message.
TEST_F(RunTest, PowerRunsTheShortcutsTargetAndPassesItsExitStatus) {
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"", 0, ""},
        {"exit 7", 7, ""},
        {"exit 200", 200, ""},
        {"kill", 128 + 15, "killed by signal 15"},
    };
    for (const auto& c : cases) {
        setPowerShortcut(c.arguments);
        auto result = runWmsim({"power", device.string(), "--headless"});
        EXPECT_EQ(result.status, c.status) << c.arguments << result.err;
        // The newline closes the match, so arguments beyond the expected ones would fail it. With
        // no arguments it requires an empty "arguments=" line.
        EXPECT_NE(result.out.find("arguments=" + c.arguments + "\n"), std::string::npos)
            << result.out;
        // An empty message is found in any text, so this checks only the "kill" row.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(RunTest, LogGoesToTheDeviceFolderUnlessToldOtherwise) {
    setPowerShortcut("exit 7");
    ASSERT_EQ(runWmsim({"power", device.string()}).status, 7);
    auto logged = events(device / "events.jsonl");
    // Stops the test before logged[0] would read from an empty vector.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["event"].asString(), "exit");
    EXPECT_EQ(logged[0]["code"].asInteger(), 7);

    fs::path log = folder / "run.jsonl";
    // The first run left this file behind. It has to go, or the last check could not tell whether
    // the second run wrote to the device folder as well.
    fs::remove(device / "events.jsonl");
    ASSERT_EQ(runWmsim({"run", device.string(), probePath, "--log", log.string()}).status, 0);
    EXPECT_EQ(events(log).size(), 1u);
    EXPECT_FALSE(fs::exists(device / "events.jsonl"));
}

TEST_F(RunTest, BadInputGetsAMessage) {
    writeFile(folder / "bad.txt", "wait 10\njump 1 2\n");
    std::string dir = device.string();
    // The ".." row names a file that exists if the path is resolved, and is refused all the same.
    // Of the shortcut rows, "14#" counts its 14 characters correctly and fails only because the
    // target is missing, "9#" has the wrong count, and the last has no count at all.
    struct Case {
        std::vector<std::string> arguments;
        std::string shortcut; // written as \Windows\Long_Power.lnk when not empty
        std::string message;
    } cases[] = {
        {{"run", folder.path().string(), probePath}, "", "is not a device"},
        {{"run", dir, "\\Windows\\none.exe"}, "", "there is no program \\Windows\\none.exe"},
        {{"run", dir, "\\Windows\\..\\Program Files\\Probe\\probe.exe"}, "", "there is no program"},
        {{"run", dir, "\\Program Files\\Probe"}, "", "there is no program"},
        {{"run", dir, probePath, "--script", (folder / "none.txt").string()},
         "",
         "cannot read the script"},
        {{"run", dir, probePath, "--script", (folder / "bad.txt").string()}, "", "line 2"},
        {{"run", dir, probePath, "--window", "--headless"}, "", "exclude each other"},
        {{"run", dir}, "", "missing PROGRAM"},
        {{"power", dir, "--fast"}, "", "unknown option --fast"},
        {{"power", dir}, "14#\\Windows\\x.exe", "points nowhere"},
        {{"power", dir}, "9#\\Windows\\x.exe", "is malformed"},
        {{"power", dir}, "Windows\\PowerOffWarning.exe", "is malformed"},
    };
    for (const auto& c : cases) {
        // A written shortcut stays for the rows after it. The rows that write one come last, so
        // the "--fast" row still meets the shortcut made by "create".
        if (!c.shortcut.empty()) {
            writeFile(device / "Windows" / "Long_Power.lnk", c.shortcut);
        }
        auto result = runWmsim(c.arguments);
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in: " << result.err;
        EXPECT_EQ(result.out, "") << c.message; // the program never started
    }
}

// Uses the shortcut that "create" left in place. Nobody is there to answer the box in a headless
// run, yet it must go on to the power request and a normal exit, in that order.
TEST_F(RunTest, StockPowerButtonAsksAndHeadlessTurnsTheDeviceOff) {
    fs::path log = folder / "power.jsonl";
    auto result = runWmsim({"power", device.string(), "--log", log.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    auto logged = events(log);
    ASSERT_EQ(logged.size(), 3u) << readFile(log);
    EXPECT_EQ(logged[0]["event"].asString(), "messagebox");
    EXPECT_EQ(logged[0]["text"].asString(), "Turn off the device?");
    // The low four bits of a message box type choose its buttons. The mask drops the icon and
    // other flags, which this test leaves open.
    EXPECT_EQ(logged[0]["type"].asInteger() & 0xF, 4); // MB_YESNO
    EXPECT_EQ(logged[1]["event"].asString(), "power");
    EXPECT_EQ(logged[1]["state"].asInteger(), 0x00020000); // POWER_STATE_OFF
    EXPECT_EQ(logged[1]["flags"].asInteger(), 0x00001000); // POWER_FORCE
    EXPECT_EQ(logged[2]["event"].asString(), "exit");
}

// Without a display SDL may open a window that no one sees, and the run would wait for ever.
TEST_F(RunTest, AWindowWithoutADisplayIsRefusedAtOnce) {
    setPowerShortcut("hold");
    EnvironmentChanges noDisplay{{"SDL_VIDEODRIVER", std::nullopt}};
    auto result = runWmsim({"power", device.string(), "--window"}, noDisplay);
    EXPECT_EQ(result.status, 1);
    // Compares the whole stream rather than searching it, so any further output from SDL or wmsim
    // would fail the test.
    EXPECT_EQ(result.err, "wmsim: no display: use --headless\n");
    EXPECT_EQ(result.out, "") << "the program never started";
}

// The probe's process number, once it has started and said so.
std::optional<pid_t> probeStarted(const wmsim::test::WmsimProcess& wmsim) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string out = wmsim.outputSoFar();
        // Output can arrive in pieces, so the newline after the number must be there too. Without
        // that check "pid=12" could be read while the rest of "pid=1234" is still on its way.
        if (auto at = out.find("pid="); at != std::string::npos && out.find('\n', at) != out.npos) {
            return pid_t(std::stoi(out.substr(at + 4)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Whether the process ended (reaping it: this process adopts the orphans of its children).
bool ends(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG makes this return 0 while the process runs, so the loop keeps its deadline
        // instead of blocking.
        pid_t reaped = waitpid(pid, nullptr, WNOHANG);
        // waitpid fails as long as the process is not a child of this one, for instance before it
        // has been adopted. Then signal 0, which only tests for existence, decides. An ended
        // process that nobody has reaped still exists, so the loop goes on until it is gone.
        if (reaped == pid || (reaped < 0 && kill(pid, 0) != 0)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A survivor is killed so that a failed test does not leave it running.
    kill(pid, SIGKILL);
    return false;
}

TEST_F(RunTest, TheProgramNeverOutlivesWmsim) {
    // Makes this process the new parent of the probe when wmsim dies first, which lets ends() reap
    // it. It must be set before wmsim is killed.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    setPowerShortcut("hold");
    // SIGKILL is the hardest row, since wmsim cannot catch it and gets no chance to stop its
    // program. SIGINT is sent both ways because the group form reaches the program directly, while
    // the other form reaches wmsim alone.
    struct Case {
        int signal;
        bool toGroup; // as Ctrl-C in a terminal sends it
        int status;
    } cases[] = {
        {SIGKILL, false, 128 + SIGKILL}, {SIGTERM, false, 128 + SIGTERM},
        {SIGHUP, false, 128 + SIGHUP},   {SIGINT, true, 128 + SIGINT},
        {SIGINT, false, 128 + SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal) + std::string(c.toGroup ? " to the group" : ""));
        wmsim::test::WmsimProcess wmsim({"power", device.string(), "--headless"}, {});
        // The signal must wait until the program runs. Sent earlier, it could end wmsim before
        // there was anything to outlive it.
        auto probe = probeStarted(wmsim);
        ASSERT_TRUE(probe) << wmsim.outputSoFar();
        // A negative number addresses a whole process group, so this relies on wmsim leading a
        // group whose number is its own pid.
        kill(c.toGroup ? -wmsim.pid() : wmsim.pid(), c.signal);
        EXPECT_EQ(wmsim.waitAtMost(std::chrono::seconds(10)).status, c.status);
        EXPECT_TRUE(ends(*probe));
    }
}

TEST_F(RunTest, EventsAreShownInWordsOnATerminal) {
    std::string words = "t=0 message box \"Power\": \"Turn off the device?\" answered Yes\n"
                        "t=0 power: POWER_STATE_OFF, POWER_FORCE\n"
                        "t=0 exit 0\n";
    // Words appear only when the run has a terminal and --quiet is absent. The other two rows
    // expect an empty error stream.
    struct Case {
        std::vector<std::string> options;
        bool terminal;
        std::string shown;
    } cases[] = {
        {{}, true, words},
        {{"--quiet"}, true, ""},
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"power", device.string(), "--headless"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        auto result = wmsim::test::WmsimProcess(arguments, {{}, c.terminal}).wait();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.shown) << ::testing::PrintToString(c.options) << c.terminal;
    }
    // The log itself stays JSON Lines, and shows the same in words.
    auto logged = events(device / "events.jsonl");
    // Three runs with three events each: the log grows from run to run, and neither --quiet nor a
    // missing terminal keeps events out of it.
    ASSERT_EQ(logged.size(), 9u);
    EXPECT_EQ(logged[0]["answer"].asString(), "Yes");
    auto log = runWmsim({"log", (device / "events.jsonl").string()});
    EXPECT_EQ(log.out, words + words + words);
}

// The shortcut has to be removed first, because "create" supplies one.
TEST_F(RunTest, PowerWithoutAShortcutSaysSo) {
    fs::remove(device / "Windows" / "Long_Power.lnk");
    auto result = runWmsim({"power", device.string()});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("no power button shortcut"), std::string::npos) << result.err;
}

} // namespace
