// Stretched transfers as StretchBlt gives them, shared with the calls that draw a program's DIB
// bits.
#pragma once

#include "PixelBuffer.h"

#include <windows.h>

namespace wince::gdi {

// The rectangles of a transfer in logical units and whether each side is mirrored.
struct Stretch {
    RECT target;
    RECT source;
    bool mirrorX = false;
    bool mirrorY = false;
};

// From extents as the calls take them, each of which may be negative: a rectangle runs from its
// origin by its extent, and a side whose two extents differ in sign is mirrored.
Stretch stretchOf(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight);

// A stretch with a raster operation from pixels that belong to no DC: where monochrome meets
// colour, the source's background counts as white. FALSE with the last error set on failure.
BOOL stretchFromPixels(HDC target, const Stretch& stretch, const PixelBuffer& source, DWORD rop);

} // namespace wince::gdi
