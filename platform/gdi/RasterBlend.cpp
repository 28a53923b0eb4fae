// Alpha blending and coverage. Every product of two 8-bit values is rounded to the nearest
// multiple of 1/255, as pixman rounds it; the loops written here for the common 5-6-5 cases
// give exactly what pixman's general path gives.
#include "Geometry.h"
#include "PixmanImage.h"
#include "Raster.h"
#include "RasterPixels.h"

#include <algorithm>

namespace wince::gdi::raster {

namespace {

constexpr unsigned opaque = 255;

// a * b / 255, rounded: (t + t / 256) / 256 with t = a * b + 128, which for 16-bit t equals the
// high half of t * 257, one instruction once vectorised.
inline uint16_t multiply(uint16_t a, uint16_t b) {
    uint16_t product = uint16_t(a * b + 0x80);
    return uint16_t((uint32_t(product) * 257) >> 16);
}

inline uint16_t widen5(uint16_t v) {
    return uint16_t((v << 3) | (v >> 2));
}
inline uint16_t widen6(uint16_t v) {
    return uint16_t((v << 2) | (v >> 4));
}
inline uint16_t pack565(uint16_t r, uint16_t g, uint16_t b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A constant-alpha fade of 5-6-5 pixels over 5-6-5 pixels. Plain 16-bit arithmetic so that the
// compiler can vectorise it; the two products never sum past 255.
void fade565(uint16_t* target, const uint16_t* source, int count, uint16_t alpha) {
    uint16_t inverse = uint16_t(opaque - alpha);
    for (int i = 0; i < count; ++i) {
        uint16_t s = source[i], d = target[i];
        uint16_t r = multiply(widen5(s >> 11), alpha) + multiply(widen5(d >> 11), inverse);
        uint16_t g =
            multiply(widen6((s >> 5) & 0x3F), alpha) + multiply(widen6((d >> 5) & 0x3F), inverse);
        uint16_t b = multiply(widen5(s & 0x1F), alpha) + multiply(widen5(d & 0x1F), inverse);
        target[i] = pack565(r, g, b);
    }
}

// Premultiplied 32-bit pixels over 5-6-5 pixels, the source scaled by a constant alpha first.
// Channels above their alpha (bad premultiplication) saturate instead of wrapping.
void over565(uint16_t* target, const uint32_t* source, int count, uint16_t alpha) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = source[i];
        uint16_t d = target[i];
        uint16_t sa = multiply(uint16_t(s >> 24), alpha);
        uint16_t sr = multiply(uint16_t((s >> 16) & 0xFF), alpha);
        uint16_t sg = multiply(uint16_t((s >> 8) & 0xFF), alpha);
        uint16_t sb = multiply(uint16_t(s & 0xFF), alpha);
        uint16_t keep = uint16_t(opaque - sa);
        uint16_t r = std::min<uint16_t>(opaque, sr + multiply(widen5(d >> 11), keep));
        uint16_t g = std::min<uint16_t>(opaque, sg + multiply(widen6((d >> 5) & 0x3F), keep));
        uint16_t b = std::min<uint16_t>(opaque, sb + multiply(widen5(d & 0x1F), keep));
        target[i] = pack565(r, g, b);
    }
}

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
