// Runs the real wmsim on devices in temporary folders, as a person would from a shell.
#pragma once

#include <filesystem>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wmsim::test {

struct WmsimResult {
    int status = -1; // the exit status; 128 + the signal for a killed wmsim
    std::string out;
    std::string err;
};

// Environment variables to set (a value) or remove (nothing) for this run only.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

WmsimResult runWmsim(const std::vector<std::string>& arguments,
                     const EnvironmentChanges& environment = {});

// wmsim started in a process group of its own, running while the test looks at it; killed
// and reaped when the object goes before it ended.
class WmsimProcess {
public:
    struct Options {
        EnvironmentChanges environment;
        bool errorOnTerminal = false; // standard error is a terminal, as in a shell
    };
    WmsimProcess(const std::vector<std::string>& arguments, const Options& options);
    ~WmsimProcess();
    WmsimProcess(const WmsimProcess&) = delete;
    WmsimProcess& operator=(const WmsimProcess&) = delete;

    pid_t pid() const { return pid_; }
    // What it has written to standard output so far.
    std::string outputSoFar() const;
    WmsimResult wait();
    // As wait(), but kills wmsim (its status then -1) when it has not ended in time.
    WmsimResult waitAtMost(std::chrono::milliseconds limit);

private:
    WmsimResult collect(int status);

    class Output;
    std::unique_ptr<Output> output_;
    pid_t pid_ = -1;
    int terminal_ = -1; // the terminal's other side, read by wait()
};

// A folder that is removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// Every file under a folder with its bytes, by path relative to the folder.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

// Attaches the test process to a device folder that wmsim made, so that the test can look at
// it through the platform (registry, files); detaches when it goes.
class AttachedDevice {
public:
    explicit AttachedDevice(const std::filesystem::path& root);
    ~AttachedDevice();
    AttachedDevice(const AttachedDevice&) = delete;
    AttachedDevice& operator=(const AttachedDevice&) = delete;
};

// The probe program of these tests (see ProbeProgram.cpp) and wmsim itself.
std::filesystem::path probeProgram();
std::filesystem::path wmsimProgram();
// A setup library built for these tests (see FixtureSetup.cpp), e.g. "RecordingSetup".
std::filesystem::path fixtureSetup(const std::string& name);

} // namespace wmsim::test
