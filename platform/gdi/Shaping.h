// One line of text as glyphs: the bidirectional runs (Bidi.h), each cut where its script changes
// and shaped by HarfBuzz over the face, placed from left to right in whole pixels.
#pragma once

#include "SizedFace.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace wince::gdi {

struct PlacedGlyph {
    unsigned index = 0;   // in the face
    int x = 0;            // pen position plus the glyph's offset, from the line's left end
    int y = 0;            // offset up from the baseline
    int advance = 0;      // how far the pen moves on after it
    size_t character = 0; // the first character of the line it shows
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs; // left to right
    int width = 0;
};

// Characters below U+0020 show nothing and take no room.
ShapedLine shapeLine(SizedFace& face, std::u32string_view line, bool rightToLeftParagraph);

} // namespace wince::gdi
