// Colours of the formats that are not direct: colour tables, 24-bit and masked values; private to
// the raster module.
#pragma once

#include "PixelBuffer.h"

#include <cstdint>

namespace wince::gdi::raster {

// A colour as a value of the buffer's format: the nearest entry of a colour table (the first of
// equally near ones), or each channel narrowed by dropping low bits or widened by repeating its
// bits to its mask's width.
uint32_t encodeColor(const PixelBuffer& buffer, COLORREF color);
// A value as a colour; an index past the colour table is black.
COLORREF decodeColor(const PixelBuffer& buffer, uint32_t pixel);

// A mask's lowest bit and width; false for a mask that is empty or not one run of bits.
bool maskShape(DWORD mask, int& shift, int& width);

} // namespace wince::gdi::raster
