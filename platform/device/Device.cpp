/*
 * Sets up the process's one device and drives its time, input and end. attach builds a device
 * completely before it replaces the current one, and attachFromEnvironment feeds it from
 * environment variables. When the program is idle, waitForEvents either waits in real time or
 * jumps the virtual clock to the next event, running script commands through Actions and key
 * repeats through the keyboard. Input goes to the registered sink, and notable events go to the
 * log stamped with the device's clock.
 */
#include "Device.h"

#include "HomeScreen.h"
#include "platform/base/HostFile.h"

#include "platform/base/Unicode.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <winuser.h>

namespace wince::device {

namespace {

namespace fs = std::filesystem;

Device* attachedDevice = nullptr;
// Raised for each device constructed, including one whose attach then fails, so serials start at 1
// and may have gaps.
uint64_t devicesMade = 0;
bool exitHandlerRegistered = false;
bool logExitCode = true;

// Runs at process exit and looks up the device then, so it logs to whichever one is attached at
// that moment, or not at all after detach.
void logExitOnProcessEnd(int code, void*) {
    if (attachedDevice && logExitCode) {
        attachedDevice->log("exit", {{"code", code}});
    }
}

// The two lists run in parallel: the index the presenter answers with picks the name for the log
// and the id for the program.
struct MessageBoxButtons {
    std::vector<std::string> names;
    std::vector<int> ids;
};

MessageBoxButtons buttonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{"OK", "Cancel"}, {IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"Abort", "Retry", "Ignore"}, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{"Yes", "No", "Cancel"}, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO:
        return {{"Yes", "No"}, {IDYES, IDNO}};
    case MB_RETRYCANCEL:
        return {{"Retry", "Cancel"}, {IDRETRY, IDCANCEL}};
    // MB_OK and any type not listed above get a single OK button.
    default:
        return {{"OK"}, {IDOK}};
    }
}

// The device's own files in its folder. Each is refused as a link, wherever it leads (the store
// of another device, say, or a file of the user's that the log would be appended to), and as
// anything but a regular file, which a FIFO or a folder in its place is not.
constexpr const char* ownFiles[] = {"device.json",         "home.png",    "home.565", "registry.db",
                                    "registry.db-journal", "events.jsonl"};

const char* problemWith(const fs::path& file) {
    std::error_code failure;
    // symlink_status looks at the entry itself; a status call that followed links would report the
    // target and hide the link.
    auto status = fs::symlink_status(file, failure);
    if (fs::is_symlink(status)) {
        return " is a link, and a device's own files are files in its folder";
    }
    // A file that does not exist is no problem here.
    return fs::exists(status) && !fs::is_regular_file(status) ? " is not a regular file" : nullptr;
}

bool checkOwnFiles(const fs::path& root, std::string* error) {
    for (const char* name : ownFiles) {
        if (const char* problem = problemWith(root / name)) {
            if (error) {
                *error = (root / name).string() + problem;
            }
            return false;
        }
    }
    return true;
}

} // namespace

// Carries out script commands on the device. Keys go through pressKey and releaseKey, so that the
// keyboard knows which are held and can repeat them. A touch without a sink is dropped, and a
// failed screenshot is reported on stderr while the script goes on.
class Device::Actions final : public ScriptActions {
public:
    explicit Actions(Device& device) : device_(device) {}

    void touch(Touch touch, int x, int y) override {
        if (device_.sink_) {
            device_.sink_->touch(touch, x, y);
        }
    }

    void key(Key key, bool down) override {
        if (down) {
            device_.pressKey(key);
        } else {
            device_.releaseKey(key);
        }
    }

    void rotate() override { device_.rotate(); }

    void screenshot(const std::string& file, int line) override {
        std::string error;
        if (device_.saveScreenshot(file, &error)) {
            device_.log("screenshot", {{"file", file}});
        } else {
            fprintf(stderr, "wmsim: script line %d: screenshot: %s\n", line, error.c_str());
        }
    }

private:
    Device& device_;
};

Device::Device(const AttachOptions& options, DeviceConfig config)
    : serial_(++devicesMade), root_(options.root), config_(config),
      programPath_(options.programPath), screen_(config.width, config.height),
      clock_(options.clock), scripted_(options.script), runEnd_(options.runEnd),
      firstFrameDescriptor_(options.firstFrameDescriptor) {}

Device::~Device() = default;

Device* Device::attach(const AttachOptions& options, std::string* error) {
    // This check precedes every step that opens something in the folder.
    if (!checkOwnFiles(options.root, error)) {
        return nullptr;
    }
    auto config = DeviceConfig::load(options.root / "device.json", error);
    if (!config) {
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. Until release() below, each early
    // return destroys the unfinished device and leaves the attached one in place.
    std::unique_ptr<Device> device(new Device(options, *config));
    fs::path home = options.root / "home.png";
    // The picture is optional: without home.png the screen stays as it was constructed, but one
    // that fails to load stops the attach.
    if (options.loadHomeScreen && fs::exists(fs::symlink_status(home)) &&
        !loadHomeScreen(device->screen_, home, error)) {
        return nullptr;
    }
    if (options.logFile && !device->log_.open(*options.logFile, options.root, error)) {
        return nullptr;
    }
    if (options.scriptFile) {
        auto reader = ScriptReader::open(*options.scriptFile, error);
        if (!reader) {
            return nullptr;
        }
        device->script_.play(std::move(reader));
    }
    device->presenter_ =
        options.window ? loadWindowPresenter(device->screen_, error) : createHeadlessPresenter();
    if (!device->presenter_) {
        return nullptr;
    }
    // From here nothing fails. The former device is deleted, so pointers to it end here.
    detach();
    attachedDevice = device.release();
    logExitCode = options.logExit;
    // Handlers cannot be taken back, so one is registered for the whole process; a second would
    // log the exit twice. on_exit passes the exit code on, which atexit does not.
    if (!exitHandlerRegistered) {
        on_exit(logExitOnProcessEnd, nullptr);
        exitHandlerRegistered = true;
    }
    return attachedDevice;
}

// Ends the process with code 2 when no device is named and with code 1 when attaching fails, so
// callers always get a device.
Device& Device::attachFromEnvironment() {
    const char* root = getenv("WINCE_DEVICE");
    if (!root || !*root) {
        fprintf(stderr, "This program runs on a simulated device: start it with wmsim.\n");
        exit(2);
    }
    AttachOptions options;
    options.root = root;
    const char* program = getenv("WINCE_PROGRAM");
    options.programPath = fromUtf8(program ? program : "");
    const char* presenter = getenv("WINCE_PRESENTER");
    options.window = presenter && std::string(presenter) == "window";
    // The presenter decides the clock: a window runs in real time, and any other value, or none,
    // gives a headless run in virtual time.
    options.clock = options.window ? Clock::Mode::Real : Clock::Mode::Virtual;
    if (const char* script = getenv("WINCE_SCRIPT"); script && *script) {
        options.scriptFile = script;
    }
    // A headless run always plays a script; without one it is an empty script.
    options.script = !options.window || options.scriptFile;
    if (const char* log = getenv("WINCE_LOG"); log && *log) {
        options.logFile = log;
    }
    if (const char* watcher = getenv("WINCE_FIRST_FRAME_FD"); watcher && *watcher) {
        options.firstFrameDescriptor = atoi(watcher);
    }
    std::string error;
    Device* device = attach(options, &error);
    if (!device) {
        fprintf(stderr, "wmsim: cannot start on the device %s: %s\n", root, error.c_str());
        exit(1);
    }
    return *device;
}

void Device::detach() {
    delete attachedDevice;
    attachedDevice = nullptr;
}

Device* Device::current() {
    return attachedDevice;
}

void Device::log(std::string_view event, std::initializer_list<EventLog::Field> fields) {
    log_.write(clock_.now(), event, fields);
}

void Device::tellFirstFrame() {
    if (firstFrameDescriptor_) {
        char shown = 1;
        if (write(*firstFrameDescriptor_, &shown, 1) != 1) {
            // The watcher has gone: there is no one left to tell.
        }
        // Closing also signals the end to a reader of a pipe, and the reset makes later calls do
        // nothing.
        close(*firstFrameDescriptor_);
        firstFrameDescriptor_.reset();
    }
}

void Device::endRun() {
    log("idle-end");
    if (runEnd_ == RunEnd::Exit) {
        // exit runs the registered handler, so an "exit" entry with code 124 follows "idle-end" if
        // that logging is on.
        exit(idleEndExitCode);
    }
    // From now on waitForEvents returns false at once.
    runEnded_ = true;
}

namespace {

// An empty time means nothing is due, so it loses to any set time; two empty ones stay empty.
std::optional<uint32_t> earliest(std::optional<uint32_t> a, std::optional<uint32_t> b) {
    if (!a || (b && *b < *a)) {
        return b;
    }
    return a;
}

} // namespace

bool Device::waitForEvents(std::optional<uint32_t> nextDue) {
    if (runEnded_) {
        return false;
    }
    return clock_.mode() == Clock::Mode::Real ? waitInRealTime(nextDue) : passVirtualTime(nextDue);
}

std::optional<uint32_t> Device::nextScriptAction() {
    return scripted_ ? script_.nextActionTime(clock_.now()) : std::nullopt;
}

// A window run: the script's due commands run at once; otherwise the screen is shown and the
// device waits for the person, the next timer, a held key's next repeat or the script's next
// command.
bool Device::waitInRealTime(std::optional<uint32_t> nextDue) {
    Actions actions(*this);
    uint32_t now = clock_.now();
    std::optional<uint32_t> action = nextScriptAction();
    // Returning before the wait lets the program react to the commands and draw before the screen
    // is presented.
    if (action && *action <= now) {
        script_.runDue(now, actions);
        return true;
    }
    presenter_->present(screen_);
    tellFirstFrame();
    std::optional<uint32_t> wake = earliest(earliest(nextDue, keyboard_.nextRepeat()), action);
    std::optional<uint32_t> timeout;
    if (wake) {
        // Subtracting from a time already past would wrap around to a huge unsigned wait: at 1000,
        // a wake time of 1250 gives 250, but 900 gives 0. An empty timeout means that nothing is
        // scheduled.
        timeout = *wake > now ? *wake - now : 0;
    }
    if (sink_) {
        presenter_->waitForInput(timeout, *sink_, screen_);
    }
    keyboard_.repeatDue(clock_.now(), sink_);
    // Time has passed during the wait, so both the clock and the script are asked again.
    auto next = nextScriptAction();
    if (next && *next <= clock_.now()) {
        script_.runDue(clock_.now(), actions);
    }
    return true;
}

// A scripted run: nothing happens between the program's steps, so time jumps to whatever comes
// first, the script's next command, the next timer or a held key's next repeat. Ten seconds
// after the script's end, or at once with nothing left to come, the run is over.
bool Device::passVirtualTime(std::optional<uint32_t> nextDue) {
    tellFirstFrame(); // the program is idle: what it drew is what the screen shows
    Actions actions(*this);
    uint32_t now = clock_.now();
    std::optional<uint32_t> action = nextScriptAction();
    if (action && *action <= now) {
        script_.runDue(now, actions);
        return true;
    }
    std::optional<uint32_t> wake = earliest(nextDue, keyboard_.nextRepeat());
    if (scripted_ && script_.finished()) {
        if (!script_.finishedAt()) {
            script_.runDue(now, actions);
        }
        // With a script finished at 5000 the deadline is 15000. A timer due at 12000 still runs,
        // whereas one due at 16000 does not: the clock stops at 15000 and the run ends.
        uint32_t deadline = *script_.finishedAt() + idleEndTimeout;
        if (wake && *wake <= deadline) {
            clock_.advanceTo(*wake);
            keyboard_.repeatDue(clock_.now(), sink_);
            return true;
        }
        clock_.advanceTo(deadline);
        endRun();
        return false;
    }
    // On a tie the timer goes first. The clock then stands at the command's time, so the next call
    // finds it due and runs it.
    if (action && (!wake || *action < *wake)) {
        clock_.advanceTo(*action);
        script_.runDue(clock_.now(), actions);
        return true;
    }
    if (wake) {
        clock_.advanceTo(*wake);
        keyboard_.repeatDue(clock_.now(), sink_);
        return true;
    }
    // With no command, timer or key repeat to come, virtual time could never move again.
    endRun();
    return false;
}

int Device::messageBox(std::u16string_view text, std::u16string_view caption, unsigned type) {
    std::string captionUtf8 = toUtf8(caption), textUtf8 = toUtf8(text);
    uint32_t shown = clock_.now();
    auto buttons = buttonsOf(type);
    // The default button sits in bits 8 to 11, counted from 0: MB_DEFBUTTON2 is 0x100 and gives 1.
    // A default beyond the buttons, such as the third of Yes and No, falls back to the first.
    int defaultButton = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (defaultButton >= static_cast<int>(buttons.ids.size())) {
        defaultButton = 0;
    }
    int chosen = presenter_->askMessageBox(captionUtf8, textUtf8, buttons.names, defaultButton);
    // An answer outside the list counts as the default button, which keeps both lookups below in
    // range.
    if (chosen < 0 || chosen >= static_cast<int>(buttons.ids.size())) {
        chosen = defaultButton;
    }
    // Logged once answered, at the time it appeared: nothing else happens while a box is up.
    log_.write(shown, "messagebox",
               {{"caption", captionUtf8},
                {"text", textUtf8},
                {"type", type},
                {"answer", buttons.names[chosen]}});
    return buttons.ids[chosen];
}

void Device::rotate() {
    // The sides are swapped before the sink is told, so it already finds the new size when it
    // asks.
    screen_.swapSides();
    if (sink_) {
        sink_->screenRotated();
    }
}

void Device::pressKey(Key key) {
    keyboard_.press(key, clock_.now(), sink_);
}

void Device::releaseKey(Key key) {
    keyboard_.release(key, sink_);
}

bool Device::saveScreenshot(const std::filesystem::path& file, std::string* error) {
    return screen_.savePng(file, error);
}

std::filesystem::path dataDirectory() {
    Dl_info self{};
    // dladdr finds the library that contains this very function, so the folder follows the library
    // wherever it is installed. Failing that, the path is relative to the working directory.
    if (dladdr(reinterpret_cast<void*>(&dataDirectory), &self) && self.dli_fname) {
        return std::filesystem::path(self.dli_fname).parent_path() / "wmsim";
    }
    return "wmsim";
}

} // namespace wince::device
