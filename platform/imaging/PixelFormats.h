// The pixel formats that Imaging bitmaps, locks and sinks accept, and the conversions between
// them. Straight (not premultiplied) 0xAARRGGBB is the pivot of every conversion, because it
// loses nothing of either a straight or a premultiplied pixel.
#pragma once

#include <imaging.h>

#include <cstddef>
#include <cstdint>

namespace wince::imaging {

bool isSupportedFormat(PixelFormatID format);
bool hasAlphaChannel(PixelFormatID format);
inline size_t bytesPerPixel(PixelFormatID format) {
    return GetPixelFormatSize(format) / 8;
}
// Rows of a bitmap are padded to 4 bytes, as GDI pads them.
size_t rowStride(PixelFormatID format, uint32_t width);

// Premultiplication rounds to the nearest value, so that premultiplying an unpremultiplied
// premultiplied pixel gives it back exactly.
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t pargb);
// The same for whole rows; `pixels` and `result` may be the same.
void premultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count);
void unpremultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count);
// Lowers each colour channel above its pixel's alpha to it: what a round trip through straight
// ARGB does to a premultiplied pixel.
void clampColourToAlpha(uint32_t* pixels, size_t count);

void rowToArgb(PixelFormatID format, const uint8_t* row, uint32_t* argb, uint32_t width);
void rowFromArgb(PixelFormatID format, const uint32_t* argb, uint8_t* row, uint32_t width);

// Copies width x height pixels between two supported formats; strides are in bytes and may be
// negative for bottom-up rows.
void convertPixels(PixelFormatID from, const uint8_t* source, ptrdiff_t sourceStride,
                   PixelFormatID to, uint8_t* target, ptrdiff_t targetStride, uint32_t width,
                   uint32_t height);

} // namespace wince::imaging
