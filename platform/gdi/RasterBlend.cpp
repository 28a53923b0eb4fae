// Alpha blending and coverage. The common 5-6-5 cases go through loops of our own that give
// exactly what pixman's general path gives; the rest through pixman.
#include "Geometry.h"
#include "PixmanImage.h"
#include "Raster.h"
#include "RasterPixels.h"

#include "platform/base/Blend565.h"

namespace wince::gdi::raster {

namespace {

constexpr unsigned opaque = 255;

// Hands the loop a typed pointer to the first pixel of each row on both sides, so the caller must
// name types that match the pixel sizes of the two formats.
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
    // Without per-pixel alpha the source's alpha byte is declared meaningless, so whatever it
    // holds cannot make pixels transparent.
    PixmanImage from(source, sourceRect,
                     blend.perPixelAlpha ? PixmanImage::Alpha::Used : PixmanImage::Alpha::Ignored,
                     PixmanImage::Access::Read);
    PixmanImage to(target, rect, PixmanImage::Alpha::Used, PixmanImage::Access::ReadWrite);
    pixman_image_t* mask = nullptr;
    // A constant alpha becomes a solid mask that pixman multiplies into the source. Multiplying by
    // 0x101 widens 8 bits to 16 with both ends exact: 255 would give 0xFFFF and 128 gives 0x8080.
    // At 255 the mask would change nothing and is left out.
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
    // The default rule makes 0 bits black and 1 bits white, so the blend starts from the colours
    // the target's bits stand for.
    copy(staged.view(), staged.view().bounds(), target, {rect.left, rect.top}, MonoRule{});
    alphaBlend(staged.view(), staged.view().bounds(), source, origin, blend);
    for (int y = 0; y < rectHeight(rect); ++y) {
        for (int x = 0; x < rectWidth(rect); ++x) {
            // Brightness decides here through pixelOf(). Going back with copy() would instead set
            // only the pixels exactly equal to white, and a half-blended light grey would turn
            // black.
            COLORREF color = colorOf(PixelFormat::Argb32, readPixel(staged.view(), x, y));
            writePixel(target, rect.left + x, rect.top + y, pixelOf(PixelFormat::Mono, color));
        }
    }
}

// A side that is not of a direct format is blended through opaque 32-bit copies of both sides;
// the target takes the result back in its own format.
void blendThroughColors(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                        POINT origin, Blend blend) {
    int width = rectWidth(rect), height = rectHeight(rect);
    OwnedBuffer from(width, height, PixelFormat::Argb32);
    OwnedBuffer to(width, height, PixelFormat::Argb32);
    // Where the source already has the encoding of the 32-bit buffer, copy() moves its bytes as
    // they are, so its alpha is still there for the blend below.
    copy(from.view(), from.view().bounds(), source, origin, MonoRule{});
    copy(to.view(), to.view().bounds(), target, {rect.left, rect.top}, MonoRule{});
    // Both sides are now direct 32-bit buffers, so this call does not return to this function. It
    // blends at the rectangle's own size, which is why both origins are zero.
    alphaBlend(to.view(), to.view().bounds(), from.view(), {0, 0}, blend);
    copy(target, rect, to.view(), {0, 0}, MonoRule{});
}

// A side of the source one pixel long is sampled at that pixel everywhere, a side as long as the
// target's at each pixel once, exactly as a stretch would sample them. Such a source needs no
// stretched copy: each target row blends from the source row it samples, whose pixels are its
// own or one pixel repeated (the stretched middle of a skin strip).
bool samplesWithoutStretching(const RECT& targetRect, const RECT& sourceRect) {
    // A 1 by 20 source on a 100 by 20 target fits, and so does 100 by 1; 2 by 20 does not, because
    // its two columns would have to be spread out.
    auto fits = [](int target, int source) { return source == 1 || source == target; };
    return fits(rectWidth(targetRect), rectWidth(sourceRect)) &&
           fits(rectHeight(targetRect), rectHeight(sourceRect));
}

// One source pixel over a row of the target; `run` is a row of the source's format to repeat it
// in where no loop takes it directly.
void blendRepeated(const PixelBuffer& target, const RECT& row, uint32_t pixel,
                   const OwnedBuffer& run, Blend blend) {
    // Here `run` only tells the source's format; its pixels are neither filled nor read, and the
    // loop repeats the single value itself.
    if (target.format == PixelFormat::Rgb565 && run.view().format == PixelFormat::Argb32 &&
        blend.perPixelAlpha) {
        rows::over565Repeated(reinterpret_cast<uint16_t*>(target.row(row.top)) + row.left, pixel,
                              rectWidth(row), blend.constantAlpha);
        return;
    }
    // `run` is overwritten for each row, which lets one buffer serve the whole blend. It must be
    // as wide as the row, since alphaBlend() reads it from its left end.
    fill(run.view(), run.view().bounds(), pixel);
    alphaBlend(target, row, run.view(), {0, 0}, blend);
}

void blendUnstretched(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
                      const PixelBuffer& source, const RECT& sourceRect, Blend blend) {
    // Given samplesWithoutStretching(), a width that differs from the target's can only be 1.
    // Where both are 1 the ordinary row blend does, and `run` is made with no width.
    bool repeated = rectWidth(sourceRect) != rectWidth(targetRect);
    OwnedBuffer run(repeated ? rectWidth(clip) : 0, 1, source.format);
    for (int y = clip.top; y < clip.bottom; ++y) {
        // A source one row high gives that row to every target row; otherwise rows correspond one
        // to one, counted from the top of targetRect so that a clip starting lower skips the
        // source rows above it.
        int sourceY =
            rectHeight(sourceRect) == 1 ? sourceRect.top : sourceRect.top + y - targetRect.top;
        RECT row{clip.left, y, clip.right, y + 1};
        if (repeated) {
            blendRepeated(target, row, readPixel(source, sourceRect.left, sourceY), run, blend);
        } else {
            alphaBlend(target, row, source,
                       {sourceRect.left + clip.left - targetRect.left, sourceY}, blend);
        }
    }
}

} // namespace

void alphaBlendScaled(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
                      const PixelBuffer& source, const RECT& sourceRect, Blend blend) {
    // Monochrome and layout-based formats are kept out because the row-wise route reads raw pixels
    // and makes its run from the format alone, without a layout.
    if (source.format != PixelFormat::Mono && target.format != PixelFormat::Mono &&
        isDirect(source.format) && isDirect(target.format) &&
        samplesWithoutStretching(targetRect, sourceRect)) {
        blendUnstretched(target, targetRect, clip, source, sourceRect, blend);
        return;
    }
    // Only the clipped part is scaled. Shifting targetRect by the clip's corner keeps the sampling
    // of the full stretch: with targetRect at 100 and clip at 110, the scaled buffer's column 0 is
    // target pixel 10. The buffer has the source's format, so the blend still sees the source's
    // own kind of pixels.
    OwnedBuffer scaled(rectWidth(clip), rectHeight(clip), source);
    stretch(scaled.view(), offset(targetRect, -clip.left, -clip.top), scaled.view().bounds(),
            source, sourceRect, MonoRule{});
    alphaBlend(target, clip, scaled.view(), {0, 0}, blend);
}

void alphaBlend(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                POINT origin, Blend blend) {
    if (isEmpty(rect)) {
        return;
    }
    MonoRule blackAndWhite;
    // Formats that are not direct must go first, as the branches below them read pixels by format
    // alone. Several branches call alphaBlend() again on a 32-bit copy, and each time one side has
    // become simpler, so the calls end.
    if (!isDirect(source.format) || !isDirect(target.format)) {
        blendThroughColors(target, rect, source, origin, blend);
    } else if (source.format == PixelFormat::Mono) {
        OwnedBuffer staged(rectWidth(rect), rectHeight(rect), PixelFormat::Argb32);
        copy(staged.view(), staged.view().bounds(), source, origin, blackAndWhite);
        // The staged pixels are plain black and white, so per-pixel alpha is switched off and only
        // the constant alpha remains.
        alphaBlend(target, rect, staged.view(), {0, 0}, {blend.constantAlpha, false});
    } else if (target.format == PixelFormat::Mono) {
        blendOntoMono(target, rect, source, origin, blend);
    } else if (target.format == PixelFormat::Rgb565 && source.format == PixelFormat::Argb32 &&
               blend.perPixelAlpha) {
        eachRow<uint16_t, uint32_t>(target, rect, source, origin,
                                    [&](uint16_t* to, const uint32_t* from, int count) {
                                        rows::over565(to, from, count, blend.constantAlpha);
                                    });
    } else if (target.format == PixelFormat::Rgb565 && source.format == PixelFormat::Rgb565) {
        eachRow<uint16_t, uint16_t>(target, rect, source, origin,
                                    [&](uint16_t* to, const uint16_t* from, int count) {
                                        rows::fade565(to, from, count, blend.constantAlpha);
                                    });
    } else {
        compositeOver(target, rect, source, origin, blend);
    }
}

void blendCoverage(const PixelBuffer& target, const RECT& clip, int x, int y,
                   const uint8_t* coverage, int width, int height, ptrdiff_t stride,
                   COLORREF color) {
    // Coverage outside the clip is cut off here. The code below keeps the image's own origin and
    // indexes it by the distance from (x, y), so the cut does not move the glyph.
    RECT area = intersection(clip, {x, y, x + width, y + height});
    if (isEmpty(area)) {
        return;
    }
    if (!isDirect(target.format)) {
        OwnedBuffer staged(rectWidth(area), rectHeight(area), PixelFormat::Argb32);
        copy(staged.view(), staged.view().bounds(), target, {area.left, area.top}, MonoRule{});
        // The origin is moved into the staged buffer's coordinates and may become negative: with x
        // at 5 and the area starting at 8 it is -3, so column 0 reads coverage column 3.
        blendCoverage(staged.view(), staged.view().bounds(), x - area.left, y - area.top, coverage,
                      width, height, stride, color);
        copy(target, area, staged.view(), {0, 0}, MonoRule{});
        return;
    }
    if (target.format == PixelFormat::Mono) {
        uint32_t pixel = pixelOf(PixelFormat::Mono, color);
        for (int row = area.top; row < area.bottom; ++row) {
            for (int column = area.left; column < area.right; ++column) {
                // One bit cannot hold a partial blend, so coverage from half upwards paints the
                // pixel and less leaves it alone: 0x80 paints, 0x7F does not.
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
    // pixman uses the coverage bytes in place, so they must stay valid until the composite is
    // done. It takes the stride in bytes and requires a multiple of 4. The const_cast is for its
    // signature; a mask is only read.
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
