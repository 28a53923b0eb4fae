#include "User.h"

namespace wince::user {

using device::Device;
using device::Touch;

DeviceInput& deviceInput() {
    static auto* input = new DeviceInput;
    return *input;
}

// Registering on every use keeps the sink right when a test attaches another device.
Device* attachedDevice() {
    Device* device = Device::current();
    if (device) {
        device->setInputSink(&deviceInput());
    }
    return device;
}

uint32_t deviceTime() {
    Device* device = Device::current();
    return device ? device->now() : 0;
}

SIZE screenSize() {
    Device* device = attachedDevice();
    if (!device) {
        return {0, 0};
    }
    return {device->screen().width(), device->screen().height()};
}

// The window the finger went down on keeps its moves and its release, as with the stylus of
// the platform; without one they go to the window under the point.
HWND DeviceInput::targetOf(Touch touch, int x, int y) {
    if (touch == Touch::Down) {
        fingerWindow_ = windowAt({x, y});
        fingerDown_ = true;
        return fingerWindow_;
    }
    HWND target = fingerWindow_ ? fingerWindow_ : windowAt({x, y});
    if (touch == Touch::Up) {
        fingerWindow_ = nullptr;
        fingerDown_ = false;
    }
    return target;
}

void DeviceInput::touch(Touch touch, int x, int y) {
    static constexpr UINT messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
    bool wasDown = fingerDown_;
    HWND target = targetOf(touch, x, y);
    lastPoint_ = {x, y};
    if (!target) {
        return;
    }
    WPARAM keys = (touch == Touch::Down || (touch == Touch::Move && wasDown)) ? MK_LBUTTON : 0;
    POINT origin = clientOrigin(target);
    MSG msg{target,       messages[int(touch)],
            keys,         MAKELPARAM(x - origin.x, y - origin.y),
            deviceTime(), lastPoint_};
    queue().addInput(msg);
}

void DeviceInput::screenRotated() {
    SIZE turned = screenSize();
    rotatedFrom_.push_back({turned.cy, turned.cx});
}

void DeviceInput::closeRequested() {
    queue().postQuit(0);
}

void DeviceInput::forgetWindow(HWND hwnd) {
    if (fingerWindow_ == hwnd) {
        fingerWindow_ = nullptr;
    }
}

namespace {

bool coversScreen(const Window& window, SIZE screen) {
    return !window.isChild() && window.rect.left <= 0 && window.rect.top <= 0 &&
           window.rect.right >= screen.cx && window.rect.bottom >= screen.cy;
}

// What the platform does when the screen turns: full-screen windows take the new size, every
// top-level window hears WM_SETTINGCHANGE, and what is shown is painted again.
void rotate(SIZE oldScreen) {
    SIZE screen = screenSize();
    std::vector<HWND> topLevel = windows().zOrder();
    for (HWND hwnd : topLevel) {
        Window* window = findWindow(hwnd);
        if (window && coversScreen(*window, oldScreen)) {
            bool inPlace = window->rect.left == 0 && window->rect.top == 0;
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (inPlace ? SWP_NOMOVE : 0);
            SetWindowPos(hwnd, nullptr, 0, 0, screen.cx, screen.cy, flags);
        }
    }
    for (HWND hwnd : topLevel) {
        if (findWindow(hwnd)) {
            sendMessage(hwnd, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
        }
    }
    for (HWND hwnd : topLevel) {
        invalidateTree(hwnd);
    }
}

} // namespace

void DeviceInput::deliverPendingRotations() {
    while (!rotatedFrom_.empty()) {
        SIZE oldScreen = rotatedFrom_.front();
        rotatedFrom_.pop_front();
        rotate(oldScreen);
    }
}

} // namespace wince::user
