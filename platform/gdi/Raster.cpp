// Pixel values, fills, copies and stretches.
#include "Raster.h"

#include "Geometry.h"
#include "PixmanImage.h"
#include "RasterFormats.h"
#include "RasterPixels.h"
#include "platform/base/Rgb16Rows.h"
#include "platform/base/Rgb16.h"

#include <algorithm>
#include <cstring>

namespace wince::gdi::raster {

namespace {

// A colour is white on a monochrome target when it is nearer white than black.
constexpr int monoThreshold = 383; // of r + g + b, 0..765

// When bits and stride both agree, one set of coordinates names the same pixels in either buffer,
// so copy() can detect overlap by intersecting its two rectangles.
bool sameMemory(const PixelBuffer& a, const PixelBuffer& b) {
    return a.bits == b.bits && a.stride == b.stride;
}

// Such pairs follow the MonoRule, which pixman knows nothing of, so copy() and stretch() test for
// them before they reach the pixman routes.
bool involvesMono(const PixelBuffer& target, const PixelBuffer& source) {
    return target.format == PixelFormat::Mono || source.format == PixelFormat::Mono;
}

bool isSixteenBit(PixelFormat format) {
    return format == PixelFormat::Rgb555 || format == PixelFormat::Rgb565;
}

// Converts pixel values between formats, monochrome by the rule, others through their colours.
// Pixels come in runs of one value, so the last conversion is kept.
class Converter {
public:
    // The rule's colours are encoded once here, which leaves a comparison or a choice per pixel.
    // Both buffers are held by reference and must outlive the converter. The key is masked with
    // colorBits just as the pixels are later, so bits outside the colour cannot prevent a match.
    Converter(const PixelBuffer& from, const PixelBuffer& to, const MonoRule& rule)
        : from_(from), to_(to), same_(sameEncoding(from, to)) {
        key_ = pixelOf(from, rule.sourceBackground) & colorBits(from.format);
        zero_ = pixelOf(to, rule.targetText);
        one_ = pixelOf(to, rule.targetBackground);
    }
    uint32_t operator()(uint32_t pixel) {
        // Tested before the rule, so that monochrome bits moving between equal encodings stay as
        // they are instead of being recoloured.
        if (same_) {
            return pixel;
        }
        if (from_.format == PixelFormat::Mono) {
            return pixel ? one_ : zero_;
        }
        // Equality with the background decides here, not brightness: with the default white
        // background a 32-bit pixel of (254, 254, 254) gives 0, although pixelOf() counts that
        // colour as white.
        if (to_.format == PixelFormat::Mono) {
            return (pixel & colorBits(from_.format)) == key_ ? 1 : 0;
        }
        // lastIn_ starts at 0, which is also a real pixel value, so converted_ keeps a first pixel
        // of 0 from being answered with a result never computed. Keeping the result saves most on
        // indexed targets, where each new value means a search of the colour table.
        if (pixel != lastIn_ || !converted_) {
            lastIn_ = pixel;
            lastOut_ = pixelOf(to_, colorOf(from_, pixel));
            converted_ = true;
        }
        return lastOut_;
    }

private:
    const PixelBuffer& from_;
    const PixelBuffer& to_;
    bool same_;
    uint32_t key_, zero_, one_;
    bool converted_ = false;
    uint32_t lastIn_ = 0, lastOut_ = 0;
};

// Whether whole bytes of one buffer can be copied into the other.
bool copiesBytes(const PixelBuffer& target, const PixelBuffer& source) {
    // Pixels smaller than a byte are refused even in equal encodings, because a row may begin or
    // end inside a byte. Those go to convertPixels(), where the converter hands the values through
    // unchanged.
    return sameEncoding(target, source) && target.format != PixelFormat::Mono &&
           bitsPerPixel(target.format) % 8 == 0;
}

bool goesThroughColors(const PixelBuffer& target, const PixelBuffer& source) {
    return !isDirect(target.format) || !isDirect(source.format);
}

// memcpy needs areas that do not overlap; copy() sees to that by staging a scroll before it gets
// here. Offsets are in bytes, so at 24 bits a left edge of 10 starts at byte 30.
void copyRows(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
              POINT origin) {
    size_t bytesPerPixel = size_t(bitsPerPixel(target.format) / 8);
    size_t rowBytes = size_t(rectWidth(rect)) * bytesPerPixel;
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::memcpy(target.row(y) + rect.left * bytesPerPixel,
                    source.row(origin.y + y - rect.top) + origin.x * bytesPerPixel, rowBytes);
    }
}

// Between 5-6-5 and 5-5-5; the formats differ.
void convertSixteenBitRows(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                           POINT origin) {
    // Only the source format is tested. The target is taken to be the other one, since copy()
    // tries copyRows() for equal encodings first.
    auto convertRow =
        source.format == PixelFormat::Rgb565 ? rows::rgb565RowTo555 : rows::rgb555RowTo565;
    for (int y = rect.top; y < rect.bottom; ++y) {
        auto* to = reinterpret_cast<uint16_t*>(target.row(y)) + rect.left;
        auto* from = reinterpret_cast<const uint16_t*>(source.row(origin.y + y - rect.top));
        convertRow(to, from + origin.x, rectWidth(rect));
    }
}

// Colour to monochrome from 16-bit rows, as the masks of text and images are made: eight pixels
// to a byte where the rectangle covers whole bytes.
void sixteenBitRowsToMono(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                          POINT origin, const MonoRule& rule) {
    auto bits = uint16_t(colorBits(source.format));
    auto key = uint16_t(pixelOf(source.format, rule.sourceBackground) & bits);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* from = source.row(origin.y + y - rect.top);
        uint8_t* to = target.row(y);
        auto marked = [&](int x) {
            uint16_t pixel;
            // Copying the two bytes out reads the pixel without asking for an aligned address.
            std::memcpy(&pixel, from + 2 * (origin.x + x - rect.left), 2);
            return (pixel & bits) == key;
        };
        int x = rect.left;
        // Single pixels up to the next byte boundary. For a rectangle from 5 to 20 this loop
        // writes 5 to 7, the next one writes 8 to 15 as the whole byte to[1], and the last one
        // writes 16 to 19.
        for (; x < rect.right && (x & 7) != 0; ++x) {
            setMonoBit(to, x, marked(x));
        }
        for (; x + 8 <= rect.right; x += 8) {
            uint8_t byte = 0;
            for (int i = 0; i < 8; ++i) {
                // The leftmost pixel is shifted in first and so ends in the byte's highest bit.
                // The finished byte can be stored without reading the old one, because all eight
                // of its pixels lie inside the rectangle.
                byte = uint8_t(byte << 1 | uint8_t(marked(x + i)));
            }
            to[x >> 3] = byte;
        }
        for (; x < rect.right; ++x) {
            setMonoBit(to, x, marked(x));
        }
    }
}

void convertPixels(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                   POINT origin, const MonoRule& rule) {
    if (target.format == PixelFormat::Mono && isSixteenBit(source.format)) {
        sixteenBitRowsToMono(target, rect, source, origin, rule);
        return;
    }
    // One converter serves the whole rectangle, so a value remembered at the end of a row still
    // helps at the start of the next.
    Converter convert(source, target, rule);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* from = source.row(origin.y + y - rect.top);
        uint8_t* to = target.row(y);
        for (int x = rect.left; x < rect.right; ++x) {
            store(to, x, target.format,
                  convert(load(from, origin.x + x - rect.left, source.format)));
        }
    }
}

// The SRC operator replaces the target's pixels without mixing in what was there. The images are
// wrapped around just the two rectangles, so buffer coordinates have to pass through x() and y()
// before pixman sees them.
void compositeSource(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                     POINT origin) {
    RECT sourceRect{origin.x, origin.y, origin.x + rectWidth(rect), origin.y + rectHeight(rect)};
    PixmanImage from(source, sourceRect, PixmanImage::Alpha::Used, PixmanImage::Access::Read);
    PixmanImage to(target, rect, PixmanImage::Alpha::Used, PixmanImage::Access::ReadWrite);
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), from.x(origin.x),
                             from.y(origin.y), 0, 0, to.x(rect.left), to.y(rect.top),
                             rectWidth(rect), rectHeight(rect));
}

// The transform pixman samples the source through: target pixel (i, j) of targetRect looks at
// sourceRect scaled by the ratio of the sizes, at the pixel's centre.
pixman_transform_t scaling(const RECT& targetRect, const RECT& sourceRect) {
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // Source size over target size, because pixman maps target positions back to the source. With
    // a source 50 wide and a target 100 wide the factor is 0.5: pixel 3 has its centre at 3.5,
    // which lands at 1.75, inside source pixel 1.
    transform.matrix[0][0] =
        pixman_double_to_fixed(double(rectWidth(sourceRect)) / double(rectWidth(targetRect)));
    transform.matrix[1][1] =
        pixman_double_to_fixed(double(rectHeight(sourceRect)) / double(rectHeight(targetRect)));
    // The offset is added after scaling and so is in source pixels.
    transform.matrix[0][2] = pixman_int_to_fixed(sourceRect.left);
    transform.matrix[1][2] = pixman_int_to_fixed(sourceRect.top);
    return transform;
}

// Samples beyond the visible source (a source rectangle reaching outside its bitmap) take the
// nearest visible pixel.
void stretchComposite(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
                      const PixelBuffer& source, const RECT& sourceRect, const RECT& visible) {
    PixmanImage from(source, visible, PixmanImage::Alpha::Used, PixmanImage::Access::Read);
    PixmanImage to(target, clip, PixmanImage::Alpha::Used, PixmanImage::Access::ReadWrite);
    // The source rectangle in the coordinates of the wrapped image, which covers only the visible
    // part. Its edges may fall outside that image; the PAD repeat set below then supplies the
    // nearest edge pixel.
    RECT local{from.x(sourceRect.left), from.y(sourceRect.top), from.x(sourceRect.right),
               from.y(sourceRect.bottom)};
    pixman_transform_t transform = scaling(targetRect, local);
    pixman_image_set_transform(from.get(), &transform);
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    // The source position is given relative to targetRect, not to clip, so a narrower clip leaves
    // out pixels without changing which source pixel the remaining ones sample.
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(),
                             clip.left - targetRect.left, clip.top - targetRect.top, 0, 0,
                             to.x(clip.left), to.y(clip.top), rectWidth(clip), rectHeight(clip));
}

// The source pixel nearest the centre of target pixel i, ties going to the left or top, as
// pixman samples: ceil((2i + 1) * sourceLength / (2 * targetLength)) - 1.
int nearestSource(int i, long long targetLength, long long sourceLength) {
    // Subtracting 1 before the division sends ties down. Halving 4 pixels to 2, target pixel 0 has
    // its centre on the border of source pixels 0 and 1 and gives (1 * 4 - 1) / 4 = 0; target
    // pixel 1 gives (3 * 4 - 1) / 4 = 2. The product is formed in 64 bits.
    return int(((2LL * i + 1) * sourceLength - 1) / (2 * targetLength));
}

// Lists the source index for each target position from first up to last, for one axis. The visible
// range must not be empty, or the clamp has no valid bounds; stretch() returns early in that case.
std::vector<int> sourceIndices(long targetStart, long targetLength, long sourceStart,
                               long sourceLength, long first, long last, long visibleStart,
                               long visibleEnd) {
    std::vector<int> result;
    for (long i = first; i < last; ++i) {
        // A source of 4 pixels starting at -2, stretched over 8 with pixels from 0 visible, gives
        // target pixel 0 the index -2, clamped to 0, while target pixel 7 gets -2 + 3 = 1.
        long index = sourceStart + nearestSource(int(i - targetStart), targetLength, sourceLength);
        result.push_back(int(std::clamp(index, visibleStart, visibleEnd - 1)));
    }
    return result;
}

void stretchPixels(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
                   const PixelBuffer& source, const RECT& sourceRect, const RECT& visible,
                   const MonoRule& rule) {
    // Columns and rows are sampled independently, so both lists are worked out once and the pixel
    // loop needs no division. They start at the clip's edge, hence the subtraction of clip.left
    // and clip.top when they are read.
    std::vector<int> columns =
        sourceIndices(targetRect.left, rectWidth(targetRect), sourceRect.left,
                      rectWidth(sourceRect), clip.left, clip.right, visible.left, visible.right);
    std::vector<int> rows =
        sourceIndices(targetRect.top, rectHeight(targetRect), sourceRect.top,
                      rectHeight(sourceRect), clip.top, clip.bottom, visible.top, visible.bottom);
    Converter convert(source, target, rule);
    for (int y = clip.top; y < clip.bottom; ++y) {
        const uint8_t* from = source.row(rows[size_t(y - clip.top)]);
        uint8_t* to = target.row(y);
        for (int x = clip.left; x < clip.right; ++x) {
            uint32_t pixel = load(from, columns[size_t(x - clip.left)], source.format);
            store(to, x, target.format, convert(pixel));
        }
    }
}

} // namespace

uint32_t pixelOf(PixelFormat format, COLORREF color) {
    uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (format) {
    case PixelFormat::Mono:
        // A grey of 127 sums to 381 and becomes black; 128 sums to 384 and becomes white.
        return r + g + b >= monoThreshold ? 1 : 0;
    case PixelFormat::Rgb555:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::Rgb565:
        return packRgb565(r, g, b);
    case PixelFormat::Argb32:
        return opaqueAlpha | (r << 16) | (g << 8) | b;
    default:
        return 0; // the other formats need their buffer
    }
}

// Only formats that are not direct reach encodeColor(), which may read the buffer's layout; a
// direct format needs none.
uint32_t pixelOf(const PixelBuffer& buffer, COLORREF color) {
    return isDirect(buffer.format) ? pixelOf(buffer.format, color) : encodeColor(buffer, color);
}

COLORREF colorOf(const PixelBuffer& buffer, uint32_t pixel) {
    return isDirect(buffer.format) ? colorOf(buffer.format, pixel) : decodeColor(buffer, pixel);
}

COLORREF colorOf(PixelFormat format, uint32_t pixel) {
    switch (format) {
    case PixelFormat::Mono:
        return pixel & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case PixelFormat::Rgb555:
        // Widening repeats the top bits, so full intensity stays full, and narrowing the colour
        // again gives back the same pixel: 16 becomes 132, and 132 >> 3 is 16.
        return RGB(widen5((pixel >> 10) & 0x1F), widen5((pixel >> 5) & 0x1F), widen5(pixel & 0x1F));
    case PixelFormat::Rgb565:
        return RGB(widen5((pixel >> 11) & 0x1F), widen6((pixel >> 5) & 0x3F), widen5(pixel & 0x1F));
    case PixelFormat::Argb32:
        // The alpha byte is dropped, as a COLORREF has no place for it.
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    default:
        return 0;
    }
}

uint32_t readPixel(const PixelBuffer& buffer, int x, int y) {
    return load(buffer.row(y), x, buffer.format);
}

void writePixel(const PixelBuffer& buffer, int x, int y, uint32_t pixel) {
    store(buffer.row(y), x, buffer.format, pixel);
}

// The memory starts zeroed and is held as 32-bit words, which keeps 16- and 32-bit pixels aligned.
// The stride is divided by 4 to size it and so must be a multiple of 4. The view points into
// storage_ and at the caller's layout, and is valid only while both exist.
OwnedBuffer::OwnedBuffer(int width, int height, PixelFormat format, const ColorLayout* layout) {
    ptrdiff_t stride = paddedStride(width, bitsPerPixel(format));
    storage_.assign(size_t(stride / 4) * size_t(height), 0);
    view_ = {reinterpret_cast<uint8_t*>(storage_.data()), width, height, stride, format, layout};
}

// The pixel is already a value of the target's format and is cut to its width, not converted.
// Formats of other sizes than 8, 16 or 32 bits are stored pixel by pixel, since they have no
// integer type to fill with.
void fill(const PixelBuffer& target, const RECT& rect, uint32_t pixel) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* row = target.row(y);
        switch (bitsPerPixel(target.format)) {
        case 8:
            std::fill_n(row + rect.left, rectWidth(rect), uint8_t(pixel));
            break;
        case 16:
            std::fill_n(reinterpret_cast<uint16_t*>(row) + rect.left, rectWidth(rect),
                        uint16_t(pixel));
            break;
        case 32:
            std::fill_n(reinterpret_cast<uint32_t*>(row) + rect.left, rectWidth(rect), pixel);
            break;
        default:
            for (int x = rect.left; x < rect.right; ++x) {
                store(row, x, target.format, pixel);
            }
            break;
        }
    }
}

void copy(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
          POINT sourceOrigin, const MonoRule& rule) {
    if (isEmpty(rect)) {
        return;
    }
    RECT sourceRect{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + rectWidth(rect),
                    sourceOrigin.y + rectHeight(rect)};
    // The order of these tests matters: overlap must be settled before rows are overwritten, and
    // monochrome and layout-based formats must be taken out before the last two routes, which
    // handle 16- and 32-bit colour only.
    if (sameMemory(target, source) && !isEmpty(intersection(rect, sourceRect))) {
        // Overlapping parts of one buffer (a scroll) go through a copy of the source.
        OwnedBuffer staged(rectWidth(rect), rectHeight(rect), source);
        // The staged buffer has the source's own encoding, so this first step changes no values
        // and the rule takes effect once, in the second. Neither call can come back to this
        // branch, as the staged memory is separate.
        copy(staged.view(), staged.view().bounds(), source, sourceOrigin, rule);
        copy(target, rect, staged.view(), {0, 0}, rule);
    } else if (copiesBytes(target, source)) {
        copyRows(target, rect, source, sourceOrigin);
    } else if (involvesMono(target, source) || goesThroughColors(target, source)) {
        convertPixels(target, rect, source, sourceOrigin, rule);
    } else if (isSixteenBit(target.format) && isSixteenBit(source.format)) {
        convertSixteenBitRows(target, rect, source, sourceOrigin);
    } else {
        compositeSource(target, rect, source, sourceOrigin);
    }
}

// Pixel values move without conversion, which is why the encodings must match. Nothing is staged,
// so the two buffers must not share pixels. With a source from 10 to 14 mirrored across, target
// column 0 reads 13 and column 3 reads 10.
void copyMirrored(const PixelBuffer& target, const PixelBuffer& source, const RECT& sourceRect,
                  bool mirrorX, bool mirrorY) {
    for (int y = 0; y < target.height; ++y) {
        const uint8_t* from = source.row(mirrorY ? sourceRect.bottom - 1 - y : sourceRect.top + y);
        uint8_t* to = target.row(y);
        for (int x = 0; x < target.width; ++x) {
            int sourceX = mirrorX ? sourceRect.right - 1 - x : sourceRect.left + x;
            store(to, x, target.format, load(from, sourceX, source.format));
        }
    }
}

void stretch(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
             const PixelBuffer& source, const RECT& sourceRect, const MonoRule& rule) {
    RECT visible = intersection(sourceRect, source.bounds());
    if (isEmpty(clip) || isEmpty(visible)) {
        return;
    }
    // Equal sizes need no sampling, and copy() has faster routes. The source must be wholly
    // visible, because copy() does not clamp and would read outside the buffer. With targetRect
    // starting at 100, clip at 110 and the source at 5, copying starts at 15.
    if (rectWidth(targetRect) == rectWidth(sourceRect) &&
        rectHeight(targetRect) == rectHeight(sourceRect) && contains(visible, sourceRect)) {
        copy(target, clip, source,
             {sourceRect.left + clip.left - targetRect.left,
              sourceRect.top + clip.top - targetRect.top},
             rule);
    } else if (sameMemory(target, source)) {
        // Only the visible part is staged, and sourceRect is shifted by the same amount, so it may
        // still reach beyond the staged buffer and is clamped there to the same pixels. The second
        // call sees different memory and goes on to a sampling route.
        OwnedBuffer staged(rectWidth(visible), rectHeight(visible), source);
        copy(staged.view(), staged.view().bounds(), source, {visible.left, visible.top}, rule);
        stretch(target, targetRect, clip, staged.view(),
                offset(sourceRect, -visible.left, -visible.top), rule);
    } else if (involvesMono(target, source) || goesThroughColors(target, source)) {
        stretchPixels(target, targetRect, clip, source, sourceRect, visible, rule);
    } else {
        stretchComposite(target, targetRect, clip, source, sourceRect, visible);
    }
}

} // namespace wince::gdi::raster
