// Input scripts: one command a line, '#' starts a comment, coordinates in screen pixels. The
// language is described in docs/simulator.md.
//
//   wait MS | press X Y | move X Y | release | tap X Y | drag X1 Y1 X2 Y2 MS [STEPS]
//   key NAME | keydown NAME | keyup NAME | rotate | screenshot FILE
// NAME is a hardware key: up, down, left, right, enter (Action) or back.
#pragma once

#include "Input.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wince::device {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Press,
        Move,
        Release,
        Tap,
        Drag,
        Key,
        KeyDown,
        KeyUp,
        Rotate,
        Screenshot,
        Call
    };

    Kind kind = Kind::Wait;
    int x = 0, y = 0;           // press, move, tap; drag start
    int toX = 0, toY = 0;       // drag end
    int milliseconds = 0;       // wait, drag
    int steps = 20;             // drag
    Key key = Key::Action;      // key, keydown, keyup
    std::string file;           // screenshot
    std::function<void()> call; // in-process tests only: runs when the program is idle
    int line = 0;
};

constexpr int maximumScriptWait = 24 * 60 * 60 * 1000;
constexpr int maximumDragSteps = 10000;
constexpr int maximumScriptCoordinate = 100000;

constexpr size_t maximumScriptLine = 64 * 1024;

// Parses a whole script; on the first bad line returns nothing and says why, with its number.
std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string* error);

// Parses one line: a command, or nothing for a blank or comment line. False on a bad line, with
// the reason and the line's number.
bool parseScriptLine(std::string_view line, int number, std::optional<ScriptCommand>& command,
                     std::string* error);

// A script file read a piece at a time, so that a script of millions of commands never needs
// memory for more than one of them.
class ScriptReader {
public:
    static std::unique_ptr<ScriptReader> open(const std::filesystem::path& file,
                                              std::string* error);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // The next command; nothing at the end, or at a bad line with the reason in `error`.
    std::optional<ScriptCommand> next(std::string* error);

private:
    explicit ScriptReader(int descriptor) : descriptor_(descriptor) {}
    std::optional<std::string_view> nextLine(std::string* error);

    int descriptor_;
    std::string buffer_;
    size_t start_ = 0;
    bool atEnd_ = false;
    int lineNumber_ = 0;
};

// Reads the whole script file through, as a run would play it; false, with the first bad line
// or the read error, when it would not play to its end.
bool checkScriptFile(const std::filesystem::path& file, std::string* error);

} // namespace wince::device
