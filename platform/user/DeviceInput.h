// What the device delivers: touches become mouse messages for the window under the finger, its
// keys key messages for the window with the focus, rotations resize full-screen windows, the
// simulator's window closing ends the run.
#pragma once

#include "platform/device/Input.h"

#include <windows.h>

#include <deque>

namespace wince::user {

class DeviceInput final : public device::InputSink {
public:
    void touch(device::Touch touch, int x, int y) override;
    void key(device::Key key, device::KeyChange change) override;
    void screenRotated() override;
    void closeRequested() override;

    // Rotations arrive while the device runs; the windows hear of them when the queue is next
    // read, so that no window procedure runs inside the device.
    void deliverPendingRotations();
    void forgetWindow(HWND hwnd);
    POINT lastPoint() const { return lastPoint_; }

private:
    HWND targetOf(device::Touch touch, int x, int y);

    HWND fingerWindow_ = nullptr; // the window the finger went down on
    bool fingerDown_ = false;
    POINT lastPoint_{0, 0};
    std::deque<SIZE> rotatedFrom_; // the screen's size before each rotation
};

DeviceInput& deviceInput();

// The character TranslateMessage makes of a key; 0 for a key that gives none.
WCHAR characterOf(WPARAM virtualKey);

} // namespace wince::user
