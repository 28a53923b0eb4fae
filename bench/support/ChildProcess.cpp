/*
 * Spawns a program, waits for it and measures its wall time, processor time and peak memory. Both
 * wall times count from one clock reading taken just before the spawn. When the first frame is
 * watched, the parent first blocks on a pipe until a byte or the end of the pipe arrives, and only
 * then waits for the exit.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace bench {

namespace {

constexpr int firstFrameDescriptor = 3;

// The pointers lead into the caller's strings, so the vector must not change afterwards; runChild
// adds its own variable before it calls this. The null at the end is what posix_spawnp stops at.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

double secondsOf(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

} // namespace

ChildRun runChild(std::vector<std::string> arguments, std::vector<std::string> environment,
                  bool watchFirstFrame) {
    int frame[2] = {-1, -1};
    if (watchFirstFrame) {
        // Close-on-exec keeps the pipe's original ends out of the child; the duplicate made as
        // descriptor 3 does not inherit the flag.
        if (pipe2(frame, O_CLOEXEC) != 0) {
            return {};
        }
        environment.push_back("WINCE_FIRST_FRAME_FD=" + std::to_string(firstFrameDescriptor));
    }
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (watchFirstFrame) {
        posix_spawn_file_actions_adddup2(&actions, frame[1], firstFrameDescriptor);
    }
    ChildRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (watchFirstFrame) {
        // The parent's write end must be closed before the read, or a child that exits without
        // writing would leave the read waiting forever. As it is, the read returns 0 and
        // firstFrameSeconds stays 0.
        close(frame[1]);
        char shown = 0;
        if (spawned == 0 && read(frame[0], &shown, 1) == 1) {
            run.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        close(frame[0]);
    }
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, where getrusage would add up all children reaped so
    // far.
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<std::string> inheritedEnvironment() {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        // rfind from position 0 matches at the start only, so "MY_DISPLAY=:0" is kept.
        if (variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            variable.rfind("LD_LIBRARY_PATH=", 0) != 0 && variable.rfind("WINCE_", 0) != 0) {
            variables.push_back(variable);
        }
    }
    return variables;
}

} // namespace bench
