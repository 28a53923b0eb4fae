// Device contexts: creation, selection, colours and capabilities.
#include "Bitmap.h"
#include "DeviceContext.h"
#include "platform/device/Device.h"

#include <windows.h>

#include <utility>

using namespace wince::gdi;

namespace {

constexpr int screenBitsPerPixel = 16;
constexpr COLORREF colorBits = 0x00FFFFFF;

} // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc && !findDC(hdc)) {
        return nullptr;
    }
    return static_cast<HDC>(DeviceContext::createMemory()->handle());
}

// A DC from GetDC is given back with ReleaseDC, never deleted.
BOOL WINAPI DeleteDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    if (dc->kind() != DeviceContext::Kind::Memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    removeObject(hdc);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = findDC(hdc);
    GdiObject* selected = dc ? findAs<GdiObject>(object) : nullptr;
    return selected ? dc->select(*selected) : nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->selected(type) : nullptr;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    return std::exchange(dc->textColor, color & colorBits);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    return std::exchange(dc->backgroundColor, color & colorBits);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->backgroundColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return 0;
    }
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->backgroundMode, mode);
}

int WINAPI GetBkMode(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->backgroundMode : 0;
}

// Memory DCs answer for the display they are compatible with, as on desktop Windows.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
    wince::device::Device* device = wince::device::Device::current();
    if (!findDC(hdc) || !device) {
        return 0;
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return device->config().dpi;
    case BITSPIXEL:
        return screenBitsPerPixel;
    case PLANES:
        return 1;
    case HORZRES:
        return device->screen().width();
    case VERTRES:
        return device->screen().height();
    default:
        return 0;
    }
}

} // extern "C"
