#include "SizedFace.h"

#include "Stock.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace wince::gdi {

namespace {

// Font heights beyond this many pixels are drawn at this height.
constexpr int maximumEmPixels = 1024;
constexpr FT_Pos oneDot = 64; // 26.6 fixed point
// The slant of a synthesised italic: x moves by about a fifth of y.
constexpr FT_Fixed obliqueShear = 0x0366A;
constexpr int emboldenDivisor = 24; // the stroke grows by a 24th of the em

// The ascent and descent the face gives its lines, in font units.
std::pair<int, int> lineExtent(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        return {os2->usWinAscent, os2->usWinDescent};
    }
    return {face->ascender, -face->descender};
}

// A negative height is the character height (the em), a positive one the cell height
// (ascent plus descent), zero the system font's height.
FT_Pos emPixels64(const LOGFONTW& font, FT_Face face) {
    LONG height = font.lfHeight ? font.lfHeight : systemLogFont().lfHeight;
    double em = -double(height);
    if (height > 0) {
        auto [ascent, descent] = lineExtent(face);
        em = double(height) * face->units_per_EM / double(std::max(1, ascent + descent));
    }
    return FT_Pos(std::lround(std::clamp(em, 1.0, double(maximumEmPixels)) * oneDot));
}

void copyCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.stride = (glyph.width + 3) / 4 * 4;
    glyph.coverage.assign(size_t(glyph.stride) * size_t(glyph.height), 0);
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        uint8_t* to = glyph.coverage.data() + size_t(y) * size_t(glyph.stride);
        for (int x = 0; x < glyph.width; ++x) {
            bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            to[x] = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
        }
    }
}

} // namespace

SizedFace::SizedFace(std::shared_ptr<FaceFile> file, Style style)
    : file_(std::move(file)), style_(style) {
    FT_Face face = file_->face();
    FT_New_Size(face, &size_);
    FT_Activate_Size(size_);
    FT_Set_Char_Size(face, 0, style_.emPixels64, 72, 72);
    auto [ascent, descent] = lineExtent(face);
    // The cell is rounded as a whole, so that a cell height asked for is the one given.
    double scale = double(style_.emPixels64) / oneDot / face->units_per_EM;
    ascent_ = int(std::lround(ascent * scale));
    descent_ = int(std::lround((ascent + descent) * scale)) - ascent_;
}

SizedFace::~SizedFace() {
    hb_font_destroy(shapingFont_);
    if (size_) {
        FT_Done_Size(size_);
    }
}

const Glyph& SizedFace::glyph(unsigned index) {
    auto found = glyphs_.find(index);
    if (found == glyphs_.end()) {
        found = glyphs_.emplace(index, render(index)).first;
    }
    return found->second;
}

hb_font_t* SizedFace::shapingFont() {
    if (!shapingFont_) {
        shapingFont_ = hb_font_create(file_->shapingFace());
        hb_font_set_scale(shapingFont_, style_.emPixels64, style_.emPixels64);
    }
    return shapingFont_;
}

Glyph SizedFace::render(unsigned index) {
    Glyph glyph;
    FT_Face face = file_->face();
    FT_Activate_Size(size_);
    FT_Matrix shear{0x10000, style_.italic ? obliqueShear : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    FT_Int32 flags =
        FT_LOAD_NO_BITMAP | (style_.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, flags) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    FT_Pos strength =
        style_.bold ? std::max<FT_Pos>(oneDot, style_.emPixels64 / emboldenDivisor) : 0;
    if (strength && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Embolden(&slot->outline, strength);
    }
    glyph.advance = int((slot->advance.x + strength + oneDot / 2) / oneDot);
    if (FT_Render_Glyph(slot, style_.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    copyCoverage(slot->bitmap, glyph);
    return glyph;
}

std::shared_ptr<SizedFace> sizedFace(const LOGFONTW& font) {
    std::shared_ptr<FaceFile> file = findFace(font);
    if (!file) {
        return nullptr;
    }
    SizedFace::Style style;
    style.emPixels64 = int(emPixels64(font, file->face()));
    style.bold = font.lfWeight >= FW_SEMIBOLD && file->weight() < FW_SEMIBOLD;
    style.italic = font.lfItalic && !file->italic();
    style.mono = font.lfQuality == NONANTIALIASED_QUALITY;
    using Key = std::tuple<FaceFile*, int, bool, bool, bool>;
    static std::map<Key, std::weak_ptr<SizedFace>> shared;
    Key key{file.get(), style.emPixels64, style.bold, style.italic, style.mono};
    if (auto existing = shared[key].lock()) {
        return existing;
    }
    auto made = std::make_shared<SizedFace>(file, style);
    shared[key] = made;
    return made;
}

} // namespace wince::gdi
