// What the device delivers to the window manager: touches, rotations and the end of a run.
#pragma once

namespace wince::device {

enum class Touch { Down, Move, Up };

class InputSink {
public:
    virtual ~InputSink() = default;
    // A finger at screen pixel (x, y).
    virtual void touch(Touch touch, int x, int y) = 0;
    // The screen has turned a quarter; its sides are already swapped.
    virtual void screenRotated() = 0;
    // The user closed the simulator's window.
    virtual void closeRequested() = 0;
};

} // namespace wince::device
