#include "ProgramRunner.h"

#include "Commands.h"
#include "HeapTunables.h"
#include "LogFollower.h"

#include "platform/device/Device.h"
#include "platform/base/Unicode.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <map>

extern char** environ;

namespace wmsim {

namespace {

// How often the log is looked at while its events are printed.
constexpr long echoIntervalNanoseconds = 50 * 1000 * 1000;

// Signals that end wmsim, and with it the run; Ctrl-C in a terminal sends SIGINT to both.
constexpr int forwardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t runningChild = 0;

void forwardToChild(int signal) {
    if (runningChild > 0) {
        kill(pid_t(runningChild), signal);
    }
}

std::map<std::string, std::string> environmentFor(const ProgramRun& run) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    namespace fs = std::filesystem;
    variables["WINCE_DEVICE"] = fs::absolute(run.root).string();
    variables["WINCE_PROGRAM"] = wince::toUtf8(run.devicePath);
    variables["WINCE_PRESENTER"] = run.window ? "window" : "headless";
    // Always set, so that nothing leaks in from a run that started this one.
    variables["WINCE_SCRIPT"] = run.script ? fs::absolute(*run.script).string() : "";
    variables["WINCE_LOG"] = fs::absolute(run.log).string();
    std::string libraries = wince::device::dataDirectory().parent_path().string();
    std::string& path = variables["LD_LIBRARY_PATH"];
    path = path.empty() ? libraries : libraries + ":" + path;
    // Settings of the person's own come after ours, so that theirs hold.
    std::string& tunables = variables["GLIBC_TUNABLES"];
    tunables = tunables.empty() ? heapTunables : heapTunables + (":" + tunables);
    return variables;
}

// execve wants NUL-terminated arrays of C strings.
class CStrings {
public:
    void add(std::string text) { storage_.push_back(std::move(text)); }
    char** pointers() {
        pointers_.clear();
        for (auto& text : storage_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
        return pointers_.data();
    }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

int statusOf(int status, const ProgramRun& run) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    int signal = WTERMSIG(status);
    fail(wince::toUtf8(run.devicePath) + " was killed by signal " + std::to_string(signal) + " (" +
         strsignal(signal) + ")");
    return signalExitBase + signal;
}

sigset_t forwardedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : forwardedSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// In the child, between fork and exec: only calls that are safe there. The program dies with
// wmsim, even by SIGKILL; should wmsim be gone already, it does not start at all.
[[noreturn]] void becomeProgram(const ProgramRun& run, char** arguments, char** environment,
                                pid_t parent, int errorPipe) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal : forwardedSignals) {
        sigaction(signal, &byDefault, nullptr);
    }
    sigset_t set = forwardedSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent) {
        execve(run.hostProgram.c_str(), arguments, environment);
    }
    int error = errno;
    if (write(errorPipe, &error, sizeof error) != sizeof error) {
        // The parent then sees the child end without a reason; nothing more can be done here.
    }
    _exit(127);
}

// Starts the program; the error number when it could not be started.
int startProgram(const ProgramRun& run, char** arguments, char** environment, pid_t& child) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        return errno;
    }
    struct sigaction forward {};
    forward.sa_handler = forwardToChild;
    sigemptyset(&forward.sa_mask);
    for (int signal : forwardedSignals) {
        sigaction(signal, &forward, nullptr);
    }
    // Blocked until the child's number is known, so that no signal falls between the two.
    sigset_t set = forwardedSet(), previous;
    sigprocmask(SIG_BLOCK, &set, &previous);
    pid_t parent = getpid();
    child = fork();
    if (child == 0) {
        close(errorPipe[0]);
        becomeProgram(run, arguments, environment, parent, errorPipe[1]);
    }
    int error = child < 0 ? errno : 0;
    runningChild = child > 0 ? child : 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(errorPipe[1]);
    if (child > 0 && read(errorPipe[0], &error, sizeof error) != sizeof error) {
        error = 0; // exec closed the pipe: the program runs
    }
    close(errorPipe[0]);
    return error;
}

int waitForProgram(pid_t child, LogFollower* follower) {
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(child, &status, follower ? WNOHANG : 0);
        if (follower) {
            follower->printNewEvents();
        }
        if (ended == child || (ended < 0 && errno != EINTR)) {
            break;
        }
        if (follower) {
            timespec interval{0, echoIntervalNanoseconds};
            nanosleep(&interval, nullptr);
        }
    }
    runningChild = 0;
    return status;
}

} // namespace

int runOnDevice(const ProgramRun& run) {
    CStrings arguments, environment;
    arguments.add(run.hostProgram.string());
    for (const auto& argument : run.arguments) {
        arguments.add(argument);
    }
    for (const auto& [name, value] : environmentFor(run)) {
        environment.add(name + "=" + value);
    }
    std::optional<LogFollower> follower;
    if (run.echoEvents) {
        follower.emplace(run.log);
    }
    pid_t child = 0;
    if (int error = startProgram(run, arguments.pointers(), environment.pointers(), child)) {
        if (child > 0) {
            waitpid(child, nullptr, 0);
        }
        return fail("cannot start " + wince::toUtf8(run.devicePath) + ": " + strerror(error));
    }
    int status = waitForProgram(child, follower ? &*follower : nullptr);
    return statusOf(status, run);
}

} // namespace wmsim
