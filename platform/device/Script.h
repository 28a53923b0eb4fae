// Input scripts: one command a line, '#' starts a comment, coordinates in screen pixels. The
// language is described in docs/simulator.md.
//
//   wait MS | press X Y | move X Y | release | tap X Y | drag X1 Y1 X2 Y2 MS [STEPS]
//   key NAME | keydown NAME | keyup NAME | rotate | screenshot FILE
// NAME is a hardware key: up, down, left, right, enter (Action) or back.
#pragma once

#include "Input.h"

#include <functional>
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

// Parses a whole script; on the first bad line returns nothing and says why, with its number.
std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string* error);

} // namespace wince::device
