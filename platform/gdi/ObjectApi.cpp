// Objects in general: their type, their description, deletion, the stock set and brushes.
#include "Bitmap.h"
#include "Brush.h"
#include "DeviceContext.h"
#include "Font.h"
#include "Stock.h"

#include "platform/kernel/Trace.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

using namespace wince::gdi;

namespace {

// Drops the high byte of a COLORREF and keeps the three channels: 0x02112233 becomes 0x00112233.
constexpr COLORREF colorBits = 0x00FFFFFF;

// A DIB section asked with room for a DIBSECTION gets one; anything else a BITMAP.
int describeBitmap(const Bitmap& bitmap, int size, void* buffer) {
    // A size query gets the BITMAP size even for a section; a caller must offer room for a
    // DIBSECTION to receive one.
    if (!buffer) {
        return sizeof(BITMAP);
    }
    // Unlike the other kinds, a bitmap is never described in part.
    if (size < int(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DIBSECTION description{};
    description.dsBm.bmWidth = bitmap.width();
    description.dsBm.bmHeight = bitmap.height();
    description.dsBm.bmWidthBytes = bitmap.reportedStride();
    description.dsBm.bmPlanes = 1;
    description.dsBm.bmBitsPixel = WORD(bitsPerPixel(bitmap.format()));
    // The address of the pixels is given out for sections only; other bitmaps report null.
    description.dsBm.bmBits = bitmap.isSection() ? bitmap.memory() : nullptr;
    // dsBm is itself a BITMAP, so the shorter answer is that member alone.
    if (!bitmap.isSection() || size < int(sizeof(DIBSECTION))) {
        std::memcpy(buffer, &description.dsBm, sizeof description.dsBm);
        return sizeof description.dsBm;
    }
    description.dsBmih = bitmap.sectionHeader();
    std::copy(bitmap.sectionMasks(), bitmap.sectionMasks() + 3, description.dsBitfields);
    std::memcpy(buffer, &description, sizeof description);
    return sizeof description;
}

// Fonts, brushes and pens copy as much of their description as fits.
template <typename Description>
int describe(const Description& description, int size, void* buffer) {
    if (!buffer) {
        return sizeof description;
    }
    // A negative size copies nothing, and a size too large stops at the end of the description.
    // The return value is the number of bytes copied, so a LOGFONTW asked for with 60 bytes
    // returns 60.
    int copied = std::clamp(size, 0, int(sizeof description));
    std::memcpy(buffer, &description, size_t(copied));
    return copied;
}

// For an unknown handle findAs has already set ERROR_INVALID_HANDLE, so zero is all that is left
// to return.
DWORD getObjectType(HGDIOBJ object) {
    GdiObject* found = findAs<GdiObject>(object);
    return found ? found->type() : 0;
}

// The kind is found by trying one cast after another. An object that is none of the four, such as
// a DC, is a valid handle without a description and ends in ERROR_INVALID_PARAMETER.
int getObject(HGDIOBJ object, int size, LPVOID buffer) {
    GdiObject* found = findAs<GdiObject>(object);
    if (!found) {
        return 0;
    }
    if (auto* bitmap = dynamic_cast<Bitmap*>(found)) {
        return describeBitmap(*bitmap, size, buffer);
    }
    if (auto* font = dynamic_cast<Font*>(found)) {
        return describe(font->logFont(), size, buffer);
    }
    if (auto* brush = dynamic_cast<Brush*>(found)) {
        LOGBRUSH description{UINT(brush->hollow() ? BS_NULL : BS_SOLID), brush->color(), 0};
        return describe(description, size, buffer);
    }
    if (auto* pen = dynamic_cast<Pen*>(found)) {
        // The width is reported as 1 whatever the pen; only its style and color come from the
        // object.
        LOGPEN description{UINT(pen->null() ? PS_NULL : PS_SOLID), {1, 0}, pen->color()};
        return describe(description, size, buffer);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Stock objects survive deletion; an object selected into a DC cannot be deleted.
BOOL deleteObject(HGDIOBJ object) {
    GdiObject* found = findAs<GdiObject>(object);
    // DCs share the handle table with other objects, so they have to be turned away here before
    // removeObject could destroy one.
    if (!found || dynamic_cast<DeviceContext*>(found)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested before the selection count, so deleting a stock object succeeds even while a DC holds
    // it.
    if (found->stock()) {
        return TRUE;
    }
    if (found->selections() > 0) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Destroys the object at once; pointers obtained from findAs dangle from here on.
    removeObject(object);
    return TRUE;
}

HGDIOBJ getStockObject(int index) {
    HGDIOBJ object = stockObject(index);
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return object;
}

HBRUSH createSolidBrush(COLORREF color) {
    // The handle table owns the brush. makeObject has entered it there by the time it returns, so
    // the handle is already set.
    return static_cast<HBRUSH>(makeObject<Brush>(color & colorBits, false)->handle());
}

} // namespace

extern "C" {

// In this and the exports below, the work is done while the arguments of traced are evaluated, so
// the result is known when the call is traced.
DWORD WINAPI GetObjectType(HGDIOBJ object) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getObjectType(object),
                                object);
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                getObject(object, size, buffer), object, size, buffer);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, deleteObject(object), object);
}

HGDIOBJ WINAPI GetStockObject(int index) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getStockObject(index), index);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, createSolidBrush(color),
                                color);
}

} // extern "C"
