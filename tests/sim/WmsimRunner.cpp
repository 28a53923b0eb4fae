/*
 * Starts wmsim as a child process, with its standard output going to a file in a temporary folder
 * and its standard error to a second file or to a pseudo-terminal, and turns its end into a status
 * and two texts. The constructor spawns, wait() or waitAtMost() reaps, and collect() reads what
 * was written. They share pid_, which is positive only while a child is left to reap, so the
 * destructor knows whether to kill. The remaining functions serve the tests around such a run:
 * temporary folders, whole-file access, folder snapshots, device attachment and build paths.
 */
#include "WmsimRunner.h"

#include "platform/device/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace wmsim::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        // Only the first '=' splits, so "A=b=c" gives A the value "b=c".
        variables[text.substr(0, equals)] =
            equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    // A run picks a window when there is a display; the tests say so explicitly.
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
    // Applied after the two erasures, so a test that names DISPLAY still gets it.
    for (const auto& [name, value] : changes) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until the spawn. The closing null marks the end of the array.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

class WmsimProcess::Output {
public:
    TemporaryFolder folder;
    // The folder must stay declared first, because members are initialised in order and both paths
    // are built from it.
    std::string out = (folder / "out").string(), err = (folder / "err").string();
};

WmsimProcess::WmsimProcess(const std::vector<std::string>& arguments, const Options& options)
    : output_(std::make_unique<Output>()) {
    std::vector<std::string> argv{wmsimProgram().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(options.environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A file takes output without a reader, where a full pipe would block the child, and
    // outputSoFar() can read it meanwhile.
    posix_spawn_file_actions_addopen(&actions, 1, output_->out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int terminalSide = -1;
    if (options.errorOnTerminal) {
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The other side can be opened only after grantpt and unlockpt, so the order of these
        // conditions matters.
        if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0 ||
            (terminalSide = open(ptsname(terminal_), O_RDWR | O_NOCTTY)) < 0) {
            throw std::runtime_error("cannot open a terminal");
        }
        posix_spawn_file_actions_adddup2(&actions, terminalSide, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, output_->err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 means a new group whose id is the child's pid. The flag set next is what makes the
    // spawn honour it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    auto argvPointers = pointersTo(argv);
    auto envPointers = pointersTo(envp);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                    envPointers.data()) != 0) {
        // With -1 the destructor signals nothing, and collect() leaves the status at -1.
        pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (terminalSide >= 0) {
        close(terminalSide);
    }
}

// The child is reaped before output_ is destroyed, so it is gone when its folder is removed.
WmsimProcess::~WmsimProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) {
        close(terminal_);
    }
}

std::string WmsimProcess::outputSoFar() const {
    return readFile(output_->out);
}

WmsimResult WmsimProcess::wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return collect(status);
}

WmsimResult WmsimProcess::waitAtMost(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Zero means still running; the child's pid or an error ends the loop.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // Cleared before collect(), which then skips decoding and keeps status -1, but still
            // gathers the output written before the kill.
            pid_ = -1;
            return collect(-1);
        }
        usleep(1000);
    }
    return collect(status);
}

WmsimResult WmsimProcess::collect(int status) {
    WmsimResult result;
    if (pid_ > 0) {
        // The pid is reaped and may be reused, so the destructor must not signal it.
        pid_ = -1;
        // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    result.out = readFile(output_->out);
    if (terminal_ < 0) {
        result.err = readFile(output_->err);
        return result;
    }
    // Everything that wrote to the terminal has ended: read until nothing more is there.
    fcntl(terminal_, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    // Without O_NONBLOCK this could wait on an empty terminal; now read returns -1 and the loop
    // ends.
    for (ssize_t size; (size = read(terminal_, buffer, sizeof buffer)) > 0;) {
        result.err.append(buffer, size_t(size));
    }
    // A terminal ends its lines with "\r\n".
    for (size_t at; (at = result.err.find("\r\n")) != std::string::npos;) {
        result.err.erase(at, 1);
    }
    return result;
}

WmsimResult runWmsim(const std::vector<std::string>& arguments,
                     const EnvironmentChanges& environment) {
    // The temporary lives until the full expression ends, so its files still exist while wait()
    // reads them.
    return WmsimProcess(arguments, {environment, false}).wait();
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp replaces the X's in place, so afterwards the string holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "wmsim-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
        } else if (entry.is_directory()) {
            // The trailing slash tells an empty folder "a/" from an empty file "a".
            files[fs::relative(entry.path(), folder).string() + "/"] = "";
        }
    }
    return files;
}

AttachedDevice::AttachedDevice(const fs::path& root) {
    wince::device::AttachOptions options;
    options.root = root;
    options.runEnd = wince::device::RunEnd::Return;
    options.loadHomeScreen = false;
    options.logExit = false;
    std::string error;
    // When this throws, the destructor does not run, so there is no detach after a failed attach.
    if (!wince::device::Device::attach(options, &error)) {
        throw std::runtime_error(error);
    }
}

AttachedDevice::~AttachedDevice() {
    wince::device::Device::detach();
}

fs::path probeProgram() {
    return fs::path(HALTORA_BINARY_DIR) / "bin" / "probe.exe";
}

fs::path fixtureSetup(const std::string& name) {
    return fs::path(HALTORA_BINARY_DIR) / "lib" / (name + ".dll");
}

fs::path wmsimProgram() {
    return fs::path(HALTORA_BINARY_DIR) / "bin" / "wmsim";
}

} // namespace wmsim::test
