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

void rowToArgb(PixelFormatID format, const uint8_t* row, uint32_t* argb, uint32_t width);
void rowFromArgb(PixelFormatID format, const uint32_t* argb, uint8_t* row, uint32_t width);

// Copies width x height pixels between two supported formats; strides are in bytes and may be
// negative for bottom-up rows.
void convertPixels(PixelFormatID from, const uint8_t* source, ptrdiff_t sourceStride,
                   PixelFormatID to, uint8_t* target, ptrdiff_t targetStride, uint32_t width,
                   uint32_t height);

} // namespace wince::imaging
