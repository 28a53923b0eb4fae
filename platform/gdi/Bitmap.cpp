/*
 * Allocates the pixel memory of bitmaps and describes it as a PixelBuffer whose first row is the
 * top one, whatever the order in memory. Both factories check the size before calling the private
 * constructor, which relies on that check, and turn a failed allocation, seen as a null memory_,
 * into a null result.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace wince::gdi {

int bitsPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono:
    case PixelFormat::Indexed1:
        return 1;
    case PixelFormat::Indexed2:
        return 2;
    case PixelFormat::Indexed4:
        return 4;
    case PixelFormat::Indexed8:
        return 8;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
    case PixelFormat::Masks16:
        return 16;
    case PixelFormat::Bgr24:
        return 24;
    case PixelFormat::Argb32:
    case PixelFormat::Masks32:
        return 32;
    }
    return 0;
}

// The side limits alone are not enough: 16384 x 16384 is 268435456 pixels, above the 67108864
// allowed, while 16384 x 4096 just fits.
bool validBitmapSize(int width, int height) {
    return width > 0 && height > 0 && width <= maximumBitmapSide && height <= maximumBitmapSide &&
           (long long)width * height <= maximumBitmapPixels;
}

Bitmap::Bitmap(int width, int height, PixelFormat format, bool section, bool topDown,
               Contents contents, const ColorLayout& layout)
    : GdiObject(OBJ_BITMAP), layout_(layout), section_(section) {
    ptrdiff_t stride = paddedStride(width, bitsPerPixel(format));
    // The size was checked against the limits, so the product does not overflow.
    memory_ = static_cast<uint8_t*>(contents == Contents::Zeroed
                                        ? calloc(size_t(height), size_t(stride))
                                        : malloc(size_t(height) * size_t(stride)));
    if (!memory_) {
        return;
    }
    pixels_.width = width;
    pixels_.height = height;
    pixels_.format = format;
    // Points into this object, so later changes to the colour table show through pixels_ without a
    // copy.
    pixels_.layout = isDirect(format) ? nullptr : &layout_;
    if (topDown) {
        pixels_.bits = memory_;
        pixels_.stride = stride;
    } else {
        // Row 0 is the last one in memory and the negative stride walks back from it. With 3 rows
        // of 8 bytes, they start at bytes 16, 8 and 0.
        pixels_.bits = memory_ + stride * (height - 1);
        pixels_.stride = -stride;
    }
}

Bitmap::~Bitmap() {
    free(memory_);
}

std::unique_ptr<Bitmap> Bitmap::create(int width, int height, PixelFormat format, Contents contents,
                                       const ColorLayout& layout) {
    if (!validBitmapSize(width, height)) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap(
        new Bitmap(width, height, format, false, true, contents, layout));
    return bitmap->memory_ ? std::move(bitmap) : nullptr;
}

std::unique_ptr<Bitmap> Bitmap::createSection(int width, int height, PixelFormat format,
                                              bool topDown, const ColorLayout& layout) {
    if (!validBitmapSize(width, height)) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap(
        new Bitmap(width, height, format, true, topDown, Contents::Zeroed, layout));
    return bitmap->memory_ ? std::move(bitmap) : nullptr;
}

// Copies three masks, so `masks` must point to at least that many.
void Bitmap::setSectionDescription(const BITMAPINFOHEADER& header, const DWORD masks[3]) {
    sectionHeader_ = header;
    std::copy(masks, masks + 3, sectionMasks_);
}

long Bitmap::reportedStride() const {
    if (section_) {
        return long(paddedStride(width(), bitsPerPixel(format())));
    }
    // Rounds the bits up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, hence 5 words or
    // 10 bytes. The rows in memory still follow paddedStride, so this value must not be used to
    // step through them.
    return ((long(width()) * bitsPerPixel(format()) + 15) / 16) * 2;
}

} // namespace wince::gdi
