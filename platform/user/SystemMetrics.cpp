// GetSystemMetrics: the screen from the device, the rest scaled to its DPI.
#include "User.h"

namespace wince::user {

namespace {

constexpr int referenceDpi = 96;

// Sizes at 96 DPI.
constexpr int scrollBarWidth = 13;
constexpr int captionHeight = 26;
constexpr int iconSide = 32;
constexpr int cursorSide = 32;

int scaled(int size) {
    auto* device = attachedDevice();
    int dpi = device ? device->config().dpi : referenceDpi;
    return size * dpi / referenceDpi;
}

int systemMetric(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenSize().cx;
    case SM_CYSCREEN:
        return screenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return scaled(scrollBarWidth);
    case SM_CYCAPTION:
        return scaled(captionHeight);
    case SM_CXICON:
    case SM_CYICON:
        return scaled(iconSide);
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return scaled(cursorSide);
    default:
        return 0;
    }
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

int WINAPI GetSystemMetrics(int index) {
    return traced(Channel::win, __func__, systemMetric(index), index);
}

} // extern "C"
