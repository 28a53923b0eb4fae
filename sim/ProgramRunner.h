// Starts a program on a device as a child process and waits for it. The child attaches itself
// to the device that its environment names (WINCE_DEVICE and the rest).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wmsim {

struct ProgramRun {
    std::filesystem::path root;         // the device folder
    std::filesystem::path hostProgram;  // the file to execute
    std::u16string devicePath;          // the path the program is started as
    std::vector<std::string> arguments; // after the program's name
    bool window = false;
    std::optional<std::filesystem::path> script;
    std::filesystem::path log;
    bool echoEvents = false; // print the run's events in words on standard error
};

// Constant that a shell adds to a signal's number for a process killed by it.
constexpr int signalExitBase = 128;

// The program's exit status; 128 + the signal, with a message, when a signal killed it. The
// program never outlives wmsim: a signal that would end wmsim is passed on to it, and it is
// killed when wmsim dies.
int runOnDevice(const ProgramRun& run);

} // namespace wmsim
