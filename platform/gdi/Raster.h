// The raster module: every pixel GDI writes goes through here, for every format the device has.
// Callers have validated and clipped: each rectangle given lies inside its buffer.
#pragma once

#include "PixelBuffer.h"

#include <cstdint>
#include <vector>

namespace wince::gdi::raster {

// A colour as a pixel value of a direct format: channels narrow by dropping low bits; on a
// monochrome format a colour becomes the nearer of black and white. 32-bit pixels come out
// opaque.
uint32_t pixelOf(PixelFormat format, COLORREF color);
// A pixel value of a direct format as a colour: 5- and 6-bit channels widen by repeating their
// top bits.
COLORREF colorOf(PixelFormat format, uint32_t pixel);
// The same for a buffer of any format, through its colour table or masks where it has them.
uint32_t pixelOf(const PixelBuffer& buffer, COLORREF color);
COLORREF colorOf(const PixelBuffer& buffer, uint32_t pixel);

uint32_t readPixel(const PixelBuffer& buffer, int x, int y);
void writePixel(const PixelBuffer& buffer, int x, int y, uint32_t pixel);

// How monochrome meets colour when pixels move between formats.
struct MonoRule {
    // Colour to monochrome: source pixels equal to the source DC's background become 1.
    COLORREF sourceBackground = RGB(255, 255, 255);
    // Monochrome to colour: 0 bits take the target DC's text colour, 1 bits its background.
    COLORREF targetText = RGB(0, 0, 0);
    COLORREF targetBackground = RGB(255, 255, 255);
};

// Pixel memory owned by the raster module, for intermediate results.
class OwnedBuffer {
public:
    OwnedBuffer(int width, int height, PixelFormat format, const ColorLayout* layout = nullptr);
    // A buffer of the format (and colour table or masks) of `like`.
    OwnedBuffer(int width, int height, const PixelBuffer& like)
        : OwnedBuffer(width, height, like.format, like.layout) {}
    const PixelBuffer& view() const { return view_; }

private:
    std::vector<uint32_t> storage_;
    PixelBuffer view_;
};

void fill(const PixelBuffer& target, const RECT& rect, uint32_t pixel);

// Copies the source pixels at sourceOrigin onto rect, converting the format.
void copy(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
          POINT sourceOrigin, const MonoRule& rule);

// Copies sourceRect onto the whole of the target, which is of its size and encoding, mirrored
// along the sides asked for.
void copyMirrored(const PixelBuffer& target, const PixelBuffer& source, const RECT& sourceRect,
                  bool mirrorX, bool mirrorY);

// Scales sourceRect onto targetRect by nearest neighbour, writing only inside clip.
void stretch(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
             const PixelBuffer& source, const RECT& sourceRect, const MonoRule& rule);

// A raster operation of three operands: the pattern's pixel, the source (in the target's
// format, at sourceOrigin; may be null when the operation does not read it) and the target,
// combined over every bit of their values.
void rop3(const PixelBuffer& target, const RECT& rect, const PixelBuffer* source,
          POINT sourceOrigin, uint32_t pattern, uint8_t rop);

// Two raster operations chosen per pixel by a monochrome mask at maskOrigin: foreground where
// the mask bit is 1, background where it is 0. The source is in the target's format.
void rop4(const PixelBuffer& target, const RECT& rect, const PixelBuffer* source,
          POINT sourceOrigin, const PixelBuffer& mask, POINT maskOrigin, uint32_t pattern,
          uint8_t foreground, uint8_t background);

struct Blend {
    uint8_t constantAlpha = 255;
    bool perPixelAlpha = false; // the source is 32-bit premultiplied
};

// Blends the source at sourceOrigin over rect.
void alphaBlend(const PixelBuffer& target, const RECT& rect, const PixelBuffer& source,
                POINT sourceOrigin, Blend blend);

// Blends sourceRect, scaled to targetRect by nearest neighbour as stretch() scales, over the part
// of targetRect inside clip. The source rectangle lies inside the source.
void alphaBlendScaled(const PixelBuffer& target, const RECT& targetRect, const RECT& clip,
                      const PixelBuffer& source, const RECT& sourceRect, Blend blend);

// Blends a colour through 8-bit coverage (glyphs), where coverage is 255 opaque. The coverage
// image's top-left lands at (x, y); only pixels inside clip change.
void blendCoverage(const PixelBuffer& target, const RECT& clip, int x, int y,
                   const uint8_t* coverage, int width, int height, ptrdiff_t stride,
                   COLORREF color);

// Which operands a raster operation reads.
inline bool ropUsesSource(uint8_t rop) {
    return ((rop >> 2) ^ rop) & 0x33;
}
inline bool ropUsesPattern(uint8_t rop) {
    return ((rop >> 4) ^ rop) & 0x0F;
}
inline bool ropUsesTarget(uint8_t rop) {
    return ((rop >> 1) ^ rop) & 0x55;
}

} // namespace wince::gdi::raster
