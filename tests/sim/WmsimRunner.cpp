#include "WmsimRunner.h"

#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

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
        variables[text.substr(0, equals)] =
            equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    // A run picks a window when there is a display; the tests say so explicitly.
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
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

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

WmsimResult runWmsim(const std::vector<std::string>& arguments,
                     const EnvironmentChanges& environment) {
    TemporaryFolder output;
    std::vector<std::string> argv{wmsimProgram().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = (output / "out").string(), err = (output / "err").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    auto argvPointers = pointersTo(argv);
    auto envPointers = pointersTo(envp);
    WmsimResult result;
    if (posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                    envPointers.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

TemporaryFolder::TemporaryFolder() {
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
