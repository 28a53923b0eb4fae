// What the device delivers to the window manager: touches, its hardware keys, rotations and the
// end of a run.
#pragma once

namespace wince::device {

enum class Touch { Down, Move, Up };

// The hardware keys of a Windows Mobile touch device: the D-pad with its Action key in the
// middle, and Back.
enum class Key { Up, Down, Left, Right, Action, Back };

// A key goes down, repeats while it is held, and comes up.
enum class KeyChange { Press, Repeat, Release };

class InputSink {
public:
    virtual ~InputSink() = default;
    // A finger at screen pixel (x, y).
    virtual void touch(Touch touch, int x, int y) = 0;
    virtual void key(Key key, KeyChange change) = 0;
    // The screen has turned a quarter; its sides are already swapped.
    virtual void screenRotated() = 0;
    // The user closed the simulator's window.
    virtual void closeRequested() = 0;
};

} // namespace wince::device
