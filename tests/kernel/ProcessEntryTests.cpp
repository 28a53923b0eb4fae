/*
 * Runs a separate probe program and checks what its WinMain receives and how its result becomes
 * the exit code. The helper starts the probe with its own environment, collects its standard
 * output through a pipe and waits for it to end. The tests then search that output for lines the
 * probe prints, and the log file for the exit event.
 */
#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The exit code stays -1 when the probe does not end by a normal exit, for example when a signal
// kills it.
struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

// Starts the probe program the way wmsim starts a device program.
ProbeRun runProbe(const wince::test::TestDevice& device, std::vector<std::string> arguments,
                  const std::filesystem::path& log) {
    // This is the whole environment of the child, so no setting of the test's own process can
    // influence the probe.
    std::vector<std::string> environment = {
        "WINCE_DEVICE=" + device.root().string(),
        "WINCE_PROGRAM=\\Program Files\\Probe\\probe.exe",
        "WINCE_PRESENTER=headless",
        "WINCE_LOG=" + log.string(),
    };
    // By convention the first argument is the program itself; it is also the path that gets
    // started.
    arguments.insert(arguments.begin(), ENTRY_PROBE);
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of both vectors, which must not be changed or destroyed
    // before the spawn.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    for (auto& variable : environment)
        envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe, and the child drops the reading end, which
    // only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own writing end, or the loop below would never see the end of
    // the output.
    close(pipeEnds[1]);

    ProbeRun run;
    char buffer[512];
    // Reads to the end before waiting for the child. The other way round, a child with more output
    // than the pipe holds would block while the parent waited for it.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened gives an empty text, so the searches in it fail instead of the
// helper.
std::string readAll(const std::filesystem::path& file) {
    std::string text;
    if (FILE* in = fopen(file.c_str(), "rb")) {
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        fclose(in);
    }
    return text;
}

} // namespace

TEST(ProcessEntry, HandsWinMainTheArgumentsAndExitsWithItsResult) {
    wince::test::TestDevice device;
    // The log lies beside the device folder, not inside it.
    auto log = device.root().parent_path() / "probe.jsonl";
    auto run = runProbe(device, {"7", "two words", "\xc3\xa9t\xc3\xa9"}, log);

    EXPECT_EQ(run.exitCode, 7) << run.output;
    EXPECT_NE(run.output.find("instance-is-program=1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("previous-is-null=1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("show=5\n"), std::string::npos) << run.output;
    // The argument with a space comes back in quotes, so it can still be told from two arguments,
    // and the accented letters arrive as the same UTF-8 bytes.
    EXPECT_NE(run.output.find("line=7 \"two words\" \xc3\xa9t\xc3\xa9\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("module=\\Program Files\\Probe\\probe.exe\n"), std::string::npos)
        << run.output;

    // The log is read only after the probe has been waited for, so its exit event has been
    // written.
    auto events = readAll(log);
    EXPECT_NE(events.find("\"event\":\"exit\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"code\":7"), std::string::npos) << events;
}

TEST(ProcessEntry, GivesAnEmptyCommandLineWithoutArguments) {
    wince::test::TestDevice device;
    auto run = runProbe(device, {}, device.root().parent_path() / "probe.jsonl");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("line=\n"), std::string::npos) << run.output;
}
