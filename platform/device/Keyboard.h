// The device's hardware keys: which are held, and the auto-repeat of the one pressed last, on the
// device clock.
#pragma once

#include "Input.h"

#include <cstdint>
#include <optional>
#include <set>

namespace wince::device {

// A held key starts repeating half a second after it went down, then 20 times a second.
constexpr uint32_t keyRepeatDelay = 500; // ms
constexpr uint32_t keyRepeatPeriod = 50; // ms

class Keyboard {
public:
    // A press of a key that is already down is a repeat of it, as a key reports itself while
    // held. A release of a key that is up tells nothing.
    void press(Key key, uint32_t now, InputSink* sink);
    void release(Key key, InputSink* sink);

    // When the held key repeats next; nothing when no key repeats.
    std::optional<uint32_t> nextRepeat() const;
    // Delivers the repeat due at `now`, if any. A late call repeats once and goes on from now.
    void repeatDue(uint32_t now, InputSink* sink);

    bool isDown(Key key) const { return held_.count(key) != 0; }

private:
    std::set<Key> held_;
    std::optional<Key> repeating_; // the key pressed last, while it is held
    uint32_t nextRepeat_ = 0;
};

} // namespace wince::device
