/*
 * Lets pixman work on a rectangle of a pixel buffer, directly in its memory when the rows are
 * aligned and otherwise through a padded copy. The constructor makes that choice and the
 * destructor finishes it: changes made through a ReadWrite copy reach the buffer only when the
 * image is destroyed.
 */
#include "PixmanImage.h"

#include "Geometry.h"

#include <cstdint>
#include <cstring>

namespace wince::gdi::raster {

namespace {

pixman_format_code_t pixmanFormat(PixelFormat format, PixmanImage::Alpha alpha) {
    switch (format) {
    case PixelFormat::Rgb555:
        return PIXMAN_x1r5g5b5;
    case PixelFormat::Rgb565:
        return PIXMAN_r5g6b5;
    default:
        return alpha == PixmanImage::Alpha::Used ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
    }
}

size_t bytesPerPixel(const PixelBuffer& buffer) {
    // Meant for pixels of whole bytes; a 1-bit format would give 0.
    return size_t(bitsPerPixel(buffer.format) / 8);
}

} // namespace

size_t PixmanImage::rowBytes() const {
    return size_t(rectWidth(area_)) * bytesPerPixel(buffer_);
}

PixmanImage::PixmanImage(const PixelBuffer& buffer, const RECT& area, Alpha alpha, Access access)
    : buffer_(buffer), area_(intersection(area, buffer.bounds())) {
    pixman_format_code_t format = pixmanFormat(buffer.format, alpha);
    uint8_t* start = buffer.row(area_.top) + size_t(area_.left) * bytesPerPixel(buffer);
    // Both must hold, since an aligned first row with an uneven stride misaligns the next. In a
    // 16-bit buffer with aligned rows, a left edge of 3 starts 6 bytes in and takes the copy.
    if (buffer.stride % 4 == 0 && reinterpret_cast<uintptr_t>(start) % 4 == 0) {
        image_ = pixman_image_create_bits_no_clear(format, rectWidth(area_), rectHeight(area_),
                                                   reinterpret_cast<uint32_t*>(start),
                                                   int(buffer.stride));
        return;
    }
    // Counted in 32-bit words: three 16-bit pixels are 6 bytes, padded to 8, so 2 words a row.
    copy_.assign(copyStride() / 4 * size_t(rectHeight(area_)), 0);
    auto* bytes = reinterpret_cast<uint8_t*>(copy_.data());
    for (int row = 0; row < rectHeight(area_); ++row) {
        std::memcpy(bytes + copyStride() * size_t(row), start + buffer.stride * row, rowBytes());
    }
    writeBack_ = access == Access::ReadWrite;
    image_ = pixman_image_create_bits_no_clear(format, rectWidth(area_), rectHeight(area_),
                                               copy_.data(), int(copyStride()));
}

PixmanImage::~PixmanImage() {
    pixman_image_unref(image_);
    if (!writeBack_) {
        return;
    }
    uint8_t* start = buffer_.row(area_.top) + size_t(area_.left) * bytesPerPixel(buffer_);
    auto* bytes = reinterpret_cast<const uint8_t*>(copy_.data());
    for (int row = 0; row < rectHeight(area_); ++row) {
        // Copies rowBytes and not the padded stride, so pixels right of the area stay untouched.
        std::memcpy(start + buffer_.stride * row, bytes + copyStride() * size_t(row), rowBytes());
    }
}

} // namespace wince::gdi::raster
