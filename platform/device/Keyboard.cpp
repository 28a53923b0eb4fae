/*
 * Turns presses, releases and the passing of device time into calls on an InputSink. All keys
 * share one repeat timer: press sets it, releasing the repeating key stops it, and the caller uses
 * nextRepeat to learn when to call repeatDue.
 */
#include "Keyboard.h"

namespace wince::device {

namespace {

void tell(InputSink* sink, Key key, KeyChange change) {
    if (sink) {
        sink->key(key, change);
    }
}

} // namespace

void Keyboard::press(Key key, uint32_t now, InputSink* sink) {
    bool wasDown = !held_.insert(key).second;
    repeating_ = key;
    // A key pressed at 1000 first repeats at 1500.
    nextRepeat_ = now + (wasDown ? keyRepeatPeriod : keyRepeatDelay);
    tell(sink, key, wasDown ? KeyChange::Repeat : KeyChange::Press);
}

void Keyboard::release(Key key, InputSink* sink) {
    if (held_.erase(key) == 0) {
        return;
    }
    // Releasing another held key leaves the repeat running.
    if (repeating_ == key) {
        repeating_.reset();
    }
    tell(sink, key, KeyChange::Release);
}

std::optional<uint32_t> Keyboard::nextRepeat() const {
    if (!repeating_) {
        return std::nullopt;
    }
    return nextRepeat_;
}

void Keyboard::repeatDue(uint32_t now, InputSink* sink) {
    if (!repeating_ || nextRepeat_ > now) {
        return;
    }
    // Counting from the due time keeps the rhythm: a repeat due at 1500 but delivered at 1510 is
    // followed by 1550. Delivered at 1700, it is followed by 1750, without catching up.
    nextRepeat_ += keyRepeatPeriod;
    if (nextRepeat_ <= now) {
        nextRepeat_ = now + keyRepeatPeriod;
    }
    tell(sink, *repeating_, KeyChange::Repeat);
}

} // namespace wince::device
