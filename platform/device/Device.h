// The simulated device that this process runs on: its folder, screen, clock, event log, input
// script and presenter. One device is attached per process; every library of the platform layer
// reaches it through Device::current().
#pragma once

#include "Clock.h"
#include "DeviceConfig.h"
#include "EventLog.h"
#include "Input.h"
#include "Keyboard.h"
#include "Presenter.h"
#include "Screen.h"
#include "ScriptRunner.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace wince::device {

// What happens when a script is over and the program has not ended within idleEndTimeout.
enum class RunEnd {
    Exit,   // log "idle-end" and end the process with exit code 124 (wmsim)
    Return, // log "idle-end" and let the message queue report WM_QUIT (in-process tests)
};

constexpr uint32_t idleEndTimeout = 10000;
constexpr int idleEndExitCode = 124;

struct AttachOptions {
    std::filesystem::path root;
    std::u16string programPath; // the device path the program was started as
    bool window = false;        // show an SDL2 window; otherwise headless
    Clock::Mode clock = Clock::Mode::Virtual;
    std::optional<std::filesystem::path> scriptFile;
    bool script = false; // play a script (from scriptFile, or appended later)
    std::optional<std::filesystem::path> logFile;
    RunEnd runEnd = RunEnd::Exit;
    bool loadHomeScreen = true; // fill the screen from home.png
    bool logExit = true;        // log "exit" with the exit code when the process ends
    // A descriptor that is written a byte and closed once the program's first frame is on
    // the screen (the first time it falls idle), for a watcher timing the start.
    std::optional<int> firstFrameDescriptor;
};

class Device {
public:
    // Attaches this process to the device folder, replacing any attached device. Returns
    // nothing, with a reason, when the folder is not a usable device.
    static Device* attach(const AttachOptions& options, std::string* error);
    // Attaches as wmsim names it in the environment; exits with a message when it cannot.
    static Device& attachFromEnvironment();
    static void detach();
    static Device* current();

    // Tells this device from any attached before it, also one at the same address.
    uint64_t serial() const { return serial_; }
    const std::filesystem::path& root() const { return root_; }
    const DeviceConfig& config() const { return config_; }
    const std::u16string& programPath() const { return programPath_; }
    Screen& screen() { return screen_; }
    Clock& clock() { return clock_; }
    ScriptRunner& script() { return script_; }
    Presenter& presenter() { return *presenter_; }
    bool scripted() const { return scripted_; }

    uint32_t now() const { return clock_.now(); }
    void log(std::string_view event, std::initializer_list<EventLog::Field> fields = {});

    void setInputSink(InputSink* sink) { sink_ = sink; }

    // Called by the message queue when nothing is ready. nextDue is the tick at which the
    // earliest timer falls due. Returns after input arrived (a held key's repeat included),
    // time moved or the screen turned;
    // false when the run is over (RunEnd::Return) and the queue should report WM_QUIT.
    bool waitForEvents(std::optional<uint32_t> nextDue);

    // Shows a message box: logged, then answered by the person (window) or with its default
    // button (headless). Returns IDOK, IDYES and so on.
    int messageBox(std::u16string_view text, std::u16string_view caption, unsigned type);

    // Turns the screen a quarter and tells the window manager.
    void rotate();

    // A hardware key goes down or comes up, from the script or the simulator's window.
    void pressKey(Key key);
    void releaseKey(Key key);

    bool saveScreenshot(const std::filesystem::path& file, std::string* error);

    ~Device();

private:
    class Actions;
    Device(const AttachOptions& options, DeviceConfig config);
    bool waitInRealTime(std::optional<uint32_t> nextDue);
    bool passVirtualTime(std::optional<uint32_t> nextDue);
    std::optional<uint32_t> nextScriptAction();
    void endRun();
    void tellFirstFrame();

    uint64_t serial_;
    std::filesystem::path root_;
    DeviceConfig config_;
    std::u16string programPath_;
    Screen screen_;
    Clock clock_;
    EventLog log_;
    ScriptRunner script_;
    Keyboard keyboard_;
    std::unique_ptr<Presenter> presenter_;
    InputSink* sink_ = nullptr;
    bool scripted_;
    RunEnd runEnd_;
    bool runEnded_ = false;
    std::optional<int> firstFrameDescriptor_;
};

// Folder with the simulator's own files: the system font and the stock programs. It sits beside
// libwince.so.
std::filesystem::path dataDirectory();

} // namespace wince::device
