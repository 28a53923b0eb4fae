#include "ProgramRunner.h"

#include "Commands.h"
#include "HeapTunables.h"

#include "platform/device/Device.h"
#include "platform/kernel/Unicode.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <map>

extern char** environ;

namespace wmsim {

namespace {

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

// posix_spawn wants NUL-terminated arrays of C strings.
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

// The program starts with SIGINT and SIGQUIT as usual, so that Ctrl-C reaches it; wmsim
// ignores them meanwhile and stays to report how the program ended.
int spawnAndWait(const ProgramRun& run, char** arguments, char** environment, int* status) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    auto previousInterrupt = signal(SIGINT, SIG_IGN);
    auto previousQuit = signal(SIGQUIT, SIG_IGN);
    pid_t child = 0;
    int error =
        posix_spawn(&child, run.hostProgram.c_str(), nullptr, &attributes, arguments, environment);
    posix_spawnattr_destroy(&attributes);
    while (error == 0 && waitpid(child, status, 0) < 0 && errno == EINTR) {
    }
    signal(SIGINT, previousInterrupt);
    signal(SIGQUIT, previousQuit);
    return error;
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
    int status = 0;
    if (int error = spawnAndWait(run, arguments.pointers(), environment.pointers(), &status)) {
        return fail("cannot start " + wince::toUtf8(run.devicePath) + ": " + strerror(error));
    }
    return statusOf(status, run);
}

} // namespace wmsim
