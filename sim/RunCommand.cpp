// wmsim run and wmsim power: a program started on the device, by its path or by the power
// button's shortcut.
#include "Commands.h"
#include "DevicePaths.h"
#include "ProgramRunner.h"
#include "Shortcut.h"

#include "platform/device/DeviceConfig.h"
#include "platform/device/Script.h"
#include "platform/kernel/Unicode.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wmsim {

namespace fs = std::filesystem;

namespace {

constexpr char16_t powerButtonShortcut[] = u"\\Windows\\Long_Power.lnk";
constexpr char defaultLogName[] = "events.jsonl";

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

bool readText(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return bool(in);
}

// Checks what the child would otherwise only find when it starts.
bool prepareRun(const CommandLine& line, ProgramRun& run, std::string* error) {
    run.root = line.argument(0);
    if (!wince::device::DeviceConfig::load(run.root / "device.json", error)) {
        *error = run.root.string() + " is not a device: " + *error;
        return false;
    }
    if (line.has("--window") && line.has("--headless")) {
        *error = "--window and --headless exclude each other";
        return false;
    }
    if (auto script = line.value("--script")) {
        std::string text;
        if (!readText(*script, text)) {
            *error = "cannot read the script " + *script;
            return false;
        }
        if (!wince::device::parseScript(text, error)) {
            *error = *script + ": " + *error;
            return false;
        }
        run.script = *script;
    }
    // A script plays against virtual time, which a window cannot keep.
    run.window =
        line.has("--window") || (!line.has("--headless") && !run.script && displayPresent());
    run.log = line.value("--log").value_or((run.root / defaultLogName).string());
    return true;
}

bool findProgram(ProgramRun& run, std::string* error) {
    auto host = findOnDevice(run.root, run.devicePath);
    if (!host || !fs::is_regular_file(*host)) {
        *error = "there is no program " + wince::toUtf8(run.devicePath) + " on the device";
        return false;
    }
    run.hostProgram = *host;
    return true;
}

// A shortcut's arguments are split at spaces; double quotes keep spaces inside one.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, inArgument = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
            }
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

bool readPowerShortcut(ProgramRun& run, std::string* error) {
    std::string text;
    auto file = findOnDevice(run.root, powerButtonShortcut);
    if (!file || !readText(*file, text)) {
        *error = "the device has no power button shortcut " + wince::toUtf8(powerButtonShortcut);
        return false;
    }
    auto shortcut = parseShortcut(text, error);
    if (!shortcut) {
        *error = wince::toUtf8(powerButtonShortcut) + " is malformed: " + *error;
        return false;
    }
    run.devicePath = shortcut->target;
    run.arguments = splitArguments(wince::toUtf8(shortcut->arguments));
    if (!findProgram(run, error)) {
        *error = wince::toUtf8(powerButtonShortcut) + " points nowhere: " + *error;
        return false;
    }
    return true;
}

} // namespace

int runProgram(const CommandLine& line) {
    ProgramRun run;
    std::string error;
    run.devicePath = wince::fromUtf8(line.argument(1));
    if (!prepareRun(line, run, &error) || !findProgram(run, &error)) {
        return fail(error);
    }
    return runOnDevice(run);
}

int holdPowerButton(const CommandLine& line) {
    ProgramRun run;
    std::string error;
    if (!prepareRun(line, run, &error) || !readPowerShortcut(run, &error)) {
        return fail(error);
    }
    return runOnDevice(run);
}

} // namespace wmsim
