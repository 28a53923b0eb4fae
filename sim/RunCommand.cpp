// wmsim run and wmsim power: a program started on the device, by its path or by the power
// button's shortcut.
#include "Commands.h"
#include "DeviceFiles.h"
#include "DeviceSession.h"
#include "ProgramRunner.h"
#include "Shortcut.h"

#include "platform/device/EventLog.h"
#include "platform/device/Script.h"
#include "platform/base/Unicode.h"

#include <unistd.h>

#include <cstdlib>

namespace wmsim {

namespace fs = std::filesystem;

namespace {

constexpr char16_t powerButtonShortcut[] = u"\\Windows\\Long_Power.lnk";

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

// SDL picks a video driver of its own when told to; otherwise a window needs a display, and
// without one SDL may open an invisible window that no one can ever touch or close.
bool windowCanOpen() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    return displayPresent() || (driver && *driver);
}

// Checks what the child would otherwise only find when it starts.
bool prepareRun(const CommandLine& line, ProgramRun& run, std::string* error) {
    if (auto script = line.value("--script")) {
        // Read through once, a piece at a time: the program plays it the same way.
        if (!wince::device::checkScriptFile(*script, error)) {
            return false;
        }
        run.script = *script;
    }
    // A script plays against virtual time, which a window cannot keep.
    run.window =
        line.has("--window") || (!line.has("--headless") && !run.script && displayPresent());
    if (run.window && !windowCanOpen()) {
        *error = "no display: use --headless";
        return false;
    }
    run.log = line.value("--log").value_or((run.root / deviceLogName).string());
    run.echoEvents = !line.has("--quiet") && isatty(STDERR_FILENO);
    return true;
}

// The log is opened as the device will open it, so that wmsim says what is wrong with it.
bool checkLog(const ProgramRun& run, std::string* error) {
    wince::device::EventLog log;
    if (!log.open(run.log, run.root, error)) {
        *error = "the event log: " + *error;
        return false;
    }
    return true;
}

bool findProgram(ProgramRun& run, std::string* error) {
    std::string reason = "it is a folder";
    if (!hostFileOf(run.devicePath, run.hostProgram, &reason) ||
        !fs::is_regular_file(run.hostProgram)) {
        *error = "there is no program " + wince::toUtf8(run.devicePath) + " on the device (" +
                 reason + ")";
        return false;
    }
    // The device's files know no permission to execute; a program copied on the device, as an
    // installer does, must still start.
    std::error_code failure;
    fs::permissions(run.hostProgram, fs::perms::owner_exec, fs::perm_options::add, failure);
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
    std::string text, reason;
    if (!readDeviceFile(powerButtonShortcut, text, &reason)) {
        *error = "the device has no power button shortcut: " + reason;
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

// Everything about the run is found out while attached to the device; the program then runs
// on its own.
int startOnDevice(const CommandLine& line, bool fromShortcut) {
    if (line.has("--window") && line.has("--headless")) {
        return usageError(fromShortcut ? "power" : "run",
                          "--window and --headless exclude each other");
    }
    ProgramRun run;
    if (!fromShortcut) {
        run.devicePath = wince::fromUtf8(line.argument(1));
    }
    run.root = line.argument(0);
    std::string error;
    {
        auto session = DeviceSession::attach(run.root, &error);
        if (!session || !prepareRun(line, run, &error)) {
            return fail(error);
        }
        if (fromShortcut ? !readPowerShortcut(run, &error) : !findProgram(run, &error)) {
            return fail(error);
        }
        if (!checkLog(run, &error)) {
            return fail(error);
        }
    }
    return runOnDevice(run);
}

} // namespace

int runProgram(const CommandLine& line) {
    return startOnDevice(line, false);
}

int holdPowerButton(const CommandLine& line) {
    return startOnDevice(line, true);
}

} // namespace wmsim
