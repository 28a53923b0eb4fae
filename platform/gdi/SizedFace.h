// A face at one size and style: its line metrics, its rendered glyphs, kept once made, and the
// HarfBuzz font that shapes text in it. Every call needs textLock() held.
#pragma once

#include "FaceLibrary.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wince::gdi {

// A glyph's coverage, 0 (none) to 255 (full), placed relative to the pen on the baseline.
struct Glyph {
    int left = 0; // pen to the first column
    int top = 0;  // baseline up to the first row
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row, a multiple of 4
    std::vector<uint8_t> coverage;
    int advance = 0;
};

class SizedFace {
public:
    struct Style {
        int emPixels64 = 0; // the em square, in 1/64 pixel
        bool bold = false;  // synthesised: the face is lighter than asked
        bool italic = false;
        bool mono = false; // no anti-aliasing
        bool operator==(const Style&) const = default;
    };

    SizedFace(std::shared_ptr<FaceFile> file, Style style);
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int height() const { return ascent_ + descent_; }

    // The glyph with this index in the face; its advance is hinted and rounded to pixels.
    const Glyph& glyph(unsigned index);
    // At the em size, in 1/64 pixel.
    hb_font_t* shapingFont();

private:
    Glyph render(unsigned index);

    std::shared_ptr<FaceFile> file_;
    Style style_;
    FT_Size size_ = nullptr;
    int ascent_ = 0;
    int descent_ = 0;
    std::unordered_map<unsigned, Glyph> glyphs_;
    hb_font_t* shapingFont_ = nullptr;
};

// The sized face for a logical font, shared by every font that asks the same.
std::shared_ptr<SizedFace> sizedFace(const LOGFONTW& font);

} // namespace wince::gdi
