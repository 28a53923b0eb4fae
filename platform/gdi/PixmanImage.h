// A pixman image of a rectangle of a pixel buffer; private to the raster module. pixman wants
// rows that start on 4-byte boundaries, so a rectangle whose rows do not (an odd left edge of
// 16-bit pixels, the framebuffer of an odd-width screen) is worked on through an aligned copy,
// written back when the image goes.
#pragma once

#include "PixelBuffer.h"

#include <pixman.h>

#include <vector>

namespace wince::gdi::raster {

class PixmanImage {
public:
    enum class Alpha { Ignored, Used };
    enum class Access { Read, ReadWrite };

    // `area` is clipped to the buffer.
    PixmanImage(const PixelBuffer& buffer, const RECT& area, Alpha alpha, Access access);
    ~PixmanImage();
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;

    pixman_image_t* get() const { return image_; }
    // Image coordinates of a buffer position.
    int x(int bufferX) const { return bufferX - area_.left; }
    int y(int bufferY) const { return bufferY - area_.top; }

private:
    size_t rowBytes() const;
    size_t copyStride() const { return (rowBytes() + 3) / 4 * 4; }

    PixelBuffer buffer_;
    RECT area_;
    bool writeBack_ = false;
    std::vector<uint32_t> copy_;
    pixman_image_t* image_ = nullptr;
};

} // namespace wince::gdi::raster
