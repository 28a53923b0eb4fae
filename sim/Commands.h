// wmsim's commands. Each returns the process's exit status.
#pragma once

#include "CommandLine.h"

#include <string>
#include <string_view>
#include <vector>

namespace wmsim {

constexpr int exitFailure = 1; // the command could not do what was asked
constexpr int exitUsage = 2;   // the command line is wrong

// Runs log here, in the device folder, unless told otherwise.
constexpr char deviceLogName[] = "events.jsonl";

struct Command {
    const char* name;
    const char* summary; // one line, in the list of commands
    CommandSyntax syntax;
    std::string details; // what `wmsim help NAME` tells after the usage
    int (*run)(const CommandLine& line);
};

const std::vector<Command>& commands();

int createDevice(const CommandLine& line);
int runProgram(const CommandLine& line);
int holdPowerButton(const CommandLine& line);
int installPackage(const CommandLine& line);
int uninstallPackage(const CommandLine& line);
int editRegistry(const CommandLine& line);
int printLog(const CommandLine& line);

// Prints "wmsim: MESSAGE" on standard error.
void tell(const std::string& message);
// The same, and returns exitFailure.
int fail(const std::string& message);

// Prints "wmsim: COMMAND: MESSAGE" and the command's usage on standard error and returns
// exitUsage.
int usageError(std::string_view command, const std::string& message);

} // namespace wmsim
