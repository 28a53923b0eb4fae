// What a BITMAPINFO describes: the size, row order, format and colours of a DIB, for
// CreateDIBSection and the calls that draw a program's own DIB bits.
#pragma once

#include "PixelBuffer.h"

#include <windows.h>

namespace wince::gdi {

struct DibDescription {
    int width = 0;
    long long rows = 0;
    bool topDown = false;
    PixelFormat format = PixelFormat::Rgb565;
    ColorLayout layout;

    ptrdiff_t stride() const { return paddedStride(width, bitsPerPixel(format)); }
};

// ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a description the platform refuses. 1, 2, 4
// and 8 bits take their colour table (DIB_PAL_COLORS only at 8 bits, as Windows CE documents,
// with the default colour table), 16 and 32 bits BI_RGB or BI_BITFIELDS with any masks that are
// single runs of bits apart from one another, 24 bits BI_RGB.
DWORD describeDib(const BITMAPINFO* info, UINT usage, DibDescription& dib);

// The colour table a bitmap of that many bits gets when none is given: greys at 2 bits, the
// sixteen VGA colours at 4, three bits of red and green and two of blue at 8.
std::vector<COLORREF> defaultColorTable(int bitsPerPixel);

// A view of a program's DIB bits as they lie in memory.
PixelBuffer viewOf(const DibDescription& dib, const void* bits);

} // namespace wince::gdi
