// Alpha blending and coverage. The common 5-6-5 cases go through loops of our own that give
// exactly what pixman's general path gives; the rest through pixman.
#include "Blend565.h"
#include "Geometry.h"
#include "PixmanImage.h"
#include "Raster.h"
#include "RasterPixels.h"

namespace wince::gdi::raster {

namespace {

constexpr unsigned opaque = 255;

template <typename Target, typename Source, typename Loop>
void eachRow(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source, POINT origin,
             Loop loop) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto* to = reinterpret_cast<Target*>(target.row(y)) + rect.left;
        auto* from =
            reinterpret_cast<const Source*>(source.row(origin.y + y - rect.top)) + origin.x;
        loop(to, from, int(rectWidth(rect)));
    }
}

void compositeOver(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                   POINT origin, Blend blend) {
    RECT sourceRect{origin.x, origin.y, origin.x + rectWidth(rect), origin.y + rectHeight(rect)};
    PixmanImage from(source, sourceRect,
                     blend.perPixelAlpha ? PixmanImage::Alpha::Used : PixmanImage::Alpha::Ignored,
                     PixmanImage::Access::Read);
    PixmanImage to(target, rect, PixmanImage::Alpha::Used, PixmanImage::Access::ReadWrite);
    pixman_image_t* mask = nullptr;
    if (blend.constantAlpha != opaque) {
        uint16_t level = uint16_t(blend.constantAlpha * 0x101);
        pixman_color_t color{level, level, level, level};
        mask = pixman_image_create_solid_fill(&color);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, from.get(), mask, to.get(), from.x(origin.x),
                             from.y(origin.y), 0, 0, to.x(rect.left), to.y(rect.top),
                             rectWidth(rect), rectHeight(rect));
    if (mask) {
        pixman_image_unref(mask);
    }
}

// A monochrome target is blended as black and white, then each pixel takes the nearer of them.
void blendOntoMono(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                   POINT origin, Blend blend) {
    OwnedBuffer staged(rectWidth(rect), rectHeight(rect), PixelFormat::Argb32);
    copy(staged.view(), staged.view().bounds(), target, {rect.left, rect.top}, MonoRule{});
    alphaBlend(staged.view(), staged.view().bounds(), source, origin, blend);
    for (int y = 0; y < rectHeight(rect); ++y) {
        for (int x = 0; x < rectWidth(rect); ++x) {
            COLORREF color = colorOf(PixelFormat::Argb32, readPixel(staged.view(), x, y));
            writePixel(target, rect.left + x, rect.top + y, pixelOf(PixelFormat::Mono, color));
        }
    }
}

} // namespace

void alphaBlend(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                POINT origin, Blend blend) {
    if (isEmpty(rect)) {
        return;
    }
    MonoRule blackAndWhite;
    if (source.format == PixelFormat::Mono) {
        OwnedBuffer staged(rectWidth(rect), rectHeight(rect), PixelFormat::Argb32);
        copy(staged.view(), staged.view().bounds(), source, origin, blackAndWhite);
        alphaBlend(target, rect, staged.view(), {0, 0}, {blend.constantAlpha, false});
    } else if (target.format == PixelFormat::Mono) {
        blendOntoMono(target, rect, source, origin, blend);
    } else if (target.format == PixelFormat::Rgb565 && source.format == PixelFormat::Argb32 &&
               blend.perPixelAlpha) {
        eachRow<uint16_t, uint32_t>(target, rect, source, origin,
                                    [&](uint16_t* to, const uint32_t* from, int count) {
                                        over565(to, from, count, blend.constantAlpha);
                                    });
    } else if (target.format == PixelFormat::Rgb565 && source.format == PixelFormat::Rgb565) {
        eachRow<uint16_t, uint16_t>(target, rect, source, origin,
                                    [&](uint16_t* to, const uint16_t* from, int count) {
                                        fade565(to, from, count, blend.constantAlpha);
                                    });
    } else {
        compositeOver(target, rect, source, origin, blend);
    }
}

void blendCoverage(const PixelBuffer& target, const RECT& clip, int x, int y,
                   const uint8_t* coverage, int width, int height, ptrdiff_t stride,
                   COLORREF color) {
    RECT area = intersection(clip, {x, y, x + width, y + height});
    if (isEmpty(area)) {
        return;
    }
    if (target.format == PixelFormat::Mono) {
        uint32_t pixel = pixelOf(PixelFormat::Mono, color);
        for (int row = area.top; row < area.bottom; ++row) {
            for (int column = area.left; column < area.right; ++column) {
                if (coverage[(row - y) * stride + (column - x)] >= 0x80) {
                    writePixel(target, column, row, pixel);
                }
            }
        }
        return;
    }
    auto channel = [](unsigned value) { return uint16_t(value * 0x101); };
    pixman_color_t solid{channel(GetRValue(color)), channel(GetGValue(color)),
                         channel(GetBValue(color)), 0xFFFF};
    pixman_image_t* paint = pixman_image_create_solid_fill(&solid);
    pixman_image_t* mask = pixman_image_create_bits_no_clear(
        PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(coverage)),
        int(stride));
    PixmanImage to(target, area, PixmanImage::Alpha::Used, PixmanImage::Access::ReadWrite);
    pixman_image_composite32(PIXMAN_OP_OVER, paint, mask, to.get(), 0, 0, area.left - x,
                             area.top - y, to.x(area.left), to.y(area.top), rectWidth(area),
                             rectHeight(area));
    pixman_image_unref(mask);
    pixman_image_unref(paint);
}

} // namespace wince::gdi::raster
