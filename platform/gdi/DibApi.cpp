// The DIB calls: a DIB section's colour table, and drawing a program's own DIB bits.
#include "Bitmap.h"
#include "DeviceContext.h"
#include "DibInfo.h"
#include "Geometry.h"
#include "Stretch.h"
#include "platform/kernel/Trace.h"

#include <windows.h>

#include <algorithm>

using namespace wince::gdi;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

// The colour table of the DIB section selected into the DC; null when it has none.
std::vector<COLORREF>* colorTableOf(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    Bitmap* bitmap = dc ? dc->bitmap() : nullptr;
    if (!bitmap || !bitmap->isSection() || !isIndexed(bitmap->format())) {
        return nullptr;
    }
    return &bitmap->colorTable();
}

// The entries from `start` that a call may reach.
UINT reachable(const std::vector<COLORREF>& table, UINT start, UINT count) {
    return start < table.size() ? std::min<UINT>(count, UINT(table.size()) - start) : 0;
}

UINT getDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    std::vector<COLORREF>* table = colorTableOf(hdc);
    if (!table || !colors) {
        return 0;
    }
    UINT reached = reachable(*table, start, count);
    for (UINT i = 0; i < reached; ++i) {
        COLORREF color = (*table)[start + i];
        colors[i] = {GetBValue(color), GetGValue(color), GetRValue(color), 0};
    }
    return reached;
}

UINT setDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    std::vector<COLORREF>* table = colorTableOf(hdc);
    if (!table || !colors) {
        return 0;
    }
    UINT reached = reachable(*table, start, count);
    for (UINT i = 0; i < reached; ++i) {
        (*table)[start + i] = RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    }
    return reached;
}

// The row, counted from the top of the whole DIB, of a row counted from its origin: the bottom
// row of a bottom-up DIB, the top row of a top-down one.
long long rowFromTop(const DibDescription& dib, long long fromOrigin, long long height) {
    return dib.topDown ? fromOrigin : dib.rows - fromOrigin - height;
}

// The bits hold `lines` rows from row `first` on, counted from the DIB's origin; the source
// rectangle's rows lie in the whole DIB, so the view's rows are shifted by where they begin.
int setDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT first, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    DibDescription dib;
    if (!findDC(hdc) || !bits || describeDib(info, usage, dib) != ERROR_SUCCESS ||
        LONG(width) < 0 || LONG(height) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lines == 0 || width == 0 || height == 0) {
        return 0;
    }
    long long fullRows = dib.rows;
    dib.rows = lines;
    PixelBuffer view = viewOf(dib, bits);
    long long viewTop = dib.topDown ? first : fullRows - first - lines;
    dib.rows = fullRows;
    long long top = rowFromTop(dib, sourceY, height) - viewTop;
    Stretch stretch =
        stretchOf(x, y, int(width), int(height), sourceX, int(top), int(width), int(height));
    return stretchFromPixels(hdc, stretch, view, SRCCOPY) ? int(lines) : 0;
}

int stretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    DibDescription dib;
    if (!findDC(hdc) || !bits || describeDib(info, usage, dib) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    PixelBuffer view = viewOf(dib, bits);
    long long top = rowFromTop(dib, sourceY, sourceHeight);
    Stretch stretch = stretchOf(x, y, width, height, sourceX, int(top), sourceWidth, sourceHeight);
    if (!stretchFromPixels(hdc, stretch, view, rop)) {
        return 0;
    }
    return std::abs(sourceHeight);
}

} // namespace

extern "C" {

UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    return traced(Channel::gdi, __func__, getDIBColorTable(hdc, start, count, colors), hdc, start,
                  count, colors);
}

UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    return traced(Channel::gdi, __func__, setDIBColorTable(hdc, start, count, colors), hdc, start,
                  count, colors);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sourceX,
                             int sourceY, UINT firstLine, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
    return traced(Channel::gdi, __func__,
                  setDIBitsToDevice(hdc, x, y, width, height, sourceX, sourceY, firstLine, lines,
                                    bits, info, usage),
                  hdc, x, y, width, height, sourceX, sourceY, firstLine, lines, bits, info, usage);
}

int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop) {
    return traced(Channel::gdi, __func__,
                  stretchDIBits(hdc, x, y, width, height, sourceX, sourceY, sourceWidth,
                                sourceHeight, bits, info, usage, rop),
                  hdc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits, info,
                  usage, rop);
}

} // extern "C"
