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

namespace {

// In the order of device::Key.
constexpr UINT virtualKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE};

// The key data of lParam: the repeat count in bits 0 to 15, the previous state of the key in
// bit 30 and the transition in bit 31. The scan code (bits 16 to 23) is the maker's own; the
// simulated device gives 0.
LPARAM keyData(device::KeyChange change) {
    constexpr DWORD once = 1;
    constexpr DWORD wasDown = 1u << 30;
    constexpr DWORD goingUp = 1u << 31;
    switch (change) {
    case device::KeyChange::Press:
        return LPARAM(once);
    case device::KeyChange::Repeat:
        return LPARAM(once | wasDown);
    case device::KeyChange::Release:
        return LPARAM(once | wasDown | goingUp);
    }
    return 0;
}

} // namespace

// Key messages go to the window with the focus; while no window has it, keys reach no one.
void DeviceInput::key(device::Key key, device::KeyChange change) {
    HWND target = windows().focus();
    if (!findWindow(target)) {
        return;
    }
    UINT message = change == device::KeyChange::Release ? WM_KEYUP : WM_KEYDOWN;
    queue().addInput(
        MSG{target, message, virtualKeys[size_t(key)], keyData(change), deviceTime(), lastPoint_});
}

WCHAR characterOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_BACK:
        return 0x08;
    case VK_RETURN:
        return 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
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
