// Plays a script against the device clock: each command becomes timed actions (a tap is a press
// and a release 50 ms later, a drag a press, evenly spaced moves and a release, a key a press of
// the key and its release 50 ms later).
#pragma once

#include "Input.h"
#include "Script.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace wince::device {

class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    virtual void touch(Touch touch, int x, int y) = 0;
    virtual void key(Key key, bool down) = 0;
    virtual void rotate() = 0;
    virtual void screenshot(const std::string& file, int line) = 0;
};

constexpr uint32_t tapDuration = 50;
constexpr uint32_t keyPressDuration = 50;

class ScriptRunner {
public:
    void append(ScriptCommand command);
    // Plays the file's commands, read as they come, after those appended so far. A bad line met
    // on the way ends the script there, and is reported on standard error.
    void play(std::unique_ptr<ScriptReader> reader);

    // When the runner will act next; nothing once the script is over.
    std::optional<uint32_t> nextActionTime(uint32_t now);

    // Performs the actions due at `now`, in order. It stops after a touch, a key or a rotation,
    // so that the program handles each one before the script goes on.
    void runDue(uint32_t now, ScriptActions& actions);

    bool finished();
    // The time the last command completed; valid once runDue has seen the script end.
    std::optional<uint32_t> finishedAt() const { return finishedAt_; }

private:
    struct Action {
        enum class Kind { Touch, Key, Rotate, Screenshot, Call, WaitEnd } kind;
        uint32_t time;
        Touch touch = Touch::Down;
        int x = 0, y = 0;
        const ScriptCommand* command = nullptr;
        Key key = Key::Action;
        bool down = false;
    };

    void expand(const ScriptCommand& command, uint32_t now);
    // Takes the reader's next command when none is waiting; false when there is none.
    bool haveCommand();

    std::deque<ScriptCommand> commands_;
    std::unique_ptr<ScriptReader> reader_;
    std::deque<Action> pending_;
    std::optional<ScriptCommand> current_;
    int lastX_ = 0, lastY_ = 0;
    std::optional<uint32_t> finishedAt_;
};

} // namespace wince::device
