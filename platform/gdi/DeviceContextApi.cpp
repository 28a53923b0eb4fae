// Device contexts: creation, selection, colours and capabilities.
#include "Bitmap.h"
#include "DeviceContext.h"
#include "platform/device/Device.h"

#include "platform/kernel/Trace.h"

#include <windows.h>

#include <utility>

using namespace wince::gdi;

namespace {

// Fixed here and not read from the framebuffer, so BITSPIXEL and COLORRES give the same depth
// whatever the device's state.
constexpr int screenBitsPerPixel = 16;
// The part of a COLORREF that holds red, green and blue. The setters clear the top byte with it,
// so 0x02123456 is stored as 0x00123456 and no colour stored by them can equal CLR_INVALID, which
// has all its bits set.
constexpr COLORREF colorBits = 0x00FFFFFF;
constexpr int driverVersion = 0x0100;
// The relative sizes of a pixel for line drawing: square pixels, the diagonal rounded.
constexpr int pixelAspect = 36, pixelDiagonalAspect = 51;
constexpr double millimetresPerInch = 25.4;
// Counts the device cannot give: its brushes and pens are made on demand, and a screen deeper
// than 8 bits has no colour table.
constexpr int uncounted = -1;

int millimetres(int pixels, int dpi) {
    return int(pixels * millimetresPerInch / dpi + 0.5);
}

// What the simulated display can do: bitmaps, stretching and the DIB calls, alpha blending; it
// draws no curves, lines or polygons of its own and has no palette.
int capability(wince::device::Device& device, int index) {
    int dpi = device.config().dpi;
    switch (index) {
    case DRIVERVERSION:
        return driverVersion;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    // The physical size is worked out from the current pixel size and the dpi, so it agrees with
    // HORZRES and LOGPIXELSX within rounding.
    case HORZSIZE:
        return millimetres(device.screen().width(), dpi);
    case VERTSIZE:
        return millimetres(device.screen().height(), dpi);
    case HORZRES:
        return device.screen().width();
    case VERTRES:
        return device.screen().height();
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case BITSPIXEL:
    case COLORRES:
        return screenBitsPerPixel;
    case PLANES:
    case CLIPCAPS:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return uncounted;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case TEXTCAPS:
        return TC_RA_ABLE;
    case ASPECTX:
    case ASPECTY:
        return pixelAspect;
    case ASPECTXY:
        return pixelDiagonalAspect;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA;
    // An index that no case knows lands here as well, without an error code, so a caller cannot
    // tell an unknown index from a capability the display lacks.
    default: // NUMMARKERS, NUMFONTS, PDEVICESIZE, CURVECAPS, LINECAPS, POLYGONALCAPS,
             // SIZEPALETTE, NUMRESERVED: none
        return 0;
    }
}

// A null hdc is accepted; any other must name a live DC. The handle is only checked and nothing is
// copied from it, so the new DC starts with default colours and its 1x1 bitmap whatever DC was
// passed.
HDC createCompatibleDC(HDC hdc) {
    if (hdc && !findDC(hdc)) {
        return nullptr;
    }
    return static_cast<HDC>(DeviceContext::createMemory()->handle());
}

// A DC from GetDC is given back with ReleaseDC, never deleted.
BOOL deleteDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    // The lookup succeeded for a screen DC and left no error, so this refusal has to set one
    // itself.
    if (dc->kind() != DeviceContext::Kind::Memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    removeObject(hdc);
    return TRUE;
}

// The DC is looked up first and the object only if that worked, so a bad hdc is not hidden by a
// second error. Any kind of object passes findAs here; sorting it into the right slot is left to
// select, whose result lets the program put the old object back later.
HGDIOBJ selectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = findDC(hdc);
    GdiObject* selected = dc ? findAs<GdiObject>(object) : nullptr;
    return selected ? dc->select(*selected) : nullptr;
}

HGDIOBJ getCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->selected(type) : nullptr;
}

// Returns the colour that was set before, so a program can restore it. After a failed lookup
// nothing changes.
COLORREF setTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    return std::exchange(dc->textColor, color & colorBits);
}

COLORREF getTextColor(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

// Masked like the text colour, which keeps CLR_INVALID free as the sign of failure in both the
// setter and the getter.
COLORREF setBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    return std::exchange(dc->backgroundColor, color & colorBits);
}

COLORREF getBkColor(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->backgroundColor : CLR_INVALID;
}

// Zero can stand for failure because TRANSPARENT is 1 and OPAQUE is 2. The mode is checked before
// anything is stored, so a refused call leaves the DC as it was.
int setBkMode(HDC hdc, int mode) {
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

int getBkMode(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc ? dc->backgroundMode : 0;
}

// Memory DCs answer for the display they are compatible with, as on desktop Windows.
int getDeviceCaps(HDC hdc, int index) {
    wince::device::Device* device = wince::device::Device::current();
    // Both a live DC and an attached device are needed. A detached device gives 0 even for a good
    // memory DC, since the answers come from the device alone.
    if (!findDC(hdc) || !device) {
        return 0;
    }
    return capability(*device, index);
}

} // namespace

extern "C" {

// In each of these exports the work is done while the arguments of traced are evaluated, so it is
// finished before traced runs. __func__ has to be written in the export itself, or the trace would
// carry another function's name.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, createCompatibleDC(hdc), hdc);
}

// After a successful call hdc is only a number to the trace: its DC has already been removed.
BOOL WINAPI DeleteDC(HDC hdc) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, deleteDC(hdc), hdc);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, selectObject(hdc, object),
                                hdc, object);
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getCurrentObject(hdc, type),
                                hdc, type);
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, setTextColor(hdc, color), hdc,
                                color);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getTextColor(hdc), hdc);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, setBkColor(hdc, color), hdc,
                                color);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getBkColor(hdc), hdc);
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, setBkMode(hdc, mode), hdc,
                                mode);
}

int WINAPI GetBkMode(HDC hdc) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getBkMode(hdc), hdc);
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getDeviceCaps(hdc, index),
                                hdc, index);
}

} // extern "C"
