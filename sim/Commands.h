// wmsim's commands. Each returns the process's exit status.
#pragma once

#include "CommandLine.h"

#include <string>

namespace wmsim {

constexpr int exitFailure = 1; // the command could not do what was asked
constexpr int exitUsage = 2;   // the command line is wrong

struct Command {
    const char* name;
    CommandSyntax syntax;
    int (*run)(const CommandLine& line);
};

int createDevice(const CommandLine& line);
int runProgram(const CommandLine& line);
int holdPowerButton(const CommandLine& line);
int installPackage(const CommandLine& line);
int uninstallPackage(const CommandLine& line);
int editRegistry(const CommandLine& line);

// Prints "wmsim: MESSAGE" on standard error and returns exitFailure.
int fail(const std::string& message);

} // namespace wmsim
