// The Imaging component's pixel formats as WIC names them.
#pragma once

#include <imaging.h>
#include <wincodec.h>

#include <optional>

// The WIC format of the same memory layout; nothing for a format WIC has no name for here.
std::optional<WICPixelFormatGUID> wicFormatOf(PixelFormatID format);

// The format an image of this WIC format is described by: its own where the component has it,
// else 32-bit ARGB for one with transparency and 24-bit RGB for one without.
PixelFormatID imagingFormatOf(IWICImagingFactory* factory, const WICPixelFormatGUID& format);

// Bytes of a row of `width` pixels, padded to 32 bits as GDI and the component pad them.
UINT rowBytes(UINT width, PixelFormatID format);
