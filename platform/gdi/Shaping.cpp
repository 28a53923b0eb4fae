#include "Shaping.h"

#include "Bidi.h"

#include <algorithm>
#include <string>

namespace wince::gdi {

namespace {

constexpr char32_t zeroWidthSpace = 0x200B;

struct Segment {
    size_t begin = 0, end = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool takesNeighboursScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// A run cut where its script changes, in logical order. Digits, punctuation and marks belong to
// the script before them, or at the start to the one after them.
std::vector<Segment> scriptSegments(std::u32string_view text, const DirectionRun& run) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Segment> segments;
    for (size_t i = run.begin; i < run.end; ++i) {
        hb_script_t script = hb_unicode_script(unicode, text[i]);
        if (segments.empty()) {
            segments.push_back({i, i + 1, script});
        } else if (takesNeighboursScript(script) || script == segments.back().script) {
            segments.back().end = i + 1;
        } else if (takesNeighboursScript(segments.back().script)) {
            segments.back().end = i + 1;
            segments.back().script = script;
        } else {
            segments.push_back({i, i + 1, script});
        }
    }
    return segments;
}

// Scripts that GDI draws glyph by glyph at their own advances, without kerning or ligatures:
// they keep looking as they always did. The others get all that their shaping needs.
bool isSimple(hb_script_t script) {
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
           takesNeighboursScript(script);
}

int roundToPixels(hb_position_t position) {
    return int((int64_t(position) + 32) >> 6);
}

class LineShaper {
public:
    LineShaper(SizedFace& face, std::u32string_view line) : face_(face), text_(line) {
        std::replace_if(
            text_.begin(), text_.end(), [](char32_t c) { return c < 0x20; }, zeroWidthSpace);
    }

    void shape(const Segment& segment, bool rightToLeft) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text_.data()),
                            int(text_.size()), unsigned(segment.begin),
                            int(segment.end - segment.begin));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, segment.script);
        hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        static const hb_feature_t plain[] = {
            {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        };
        bool simple = isSimple(segment.script);
        hb_shape(face_.shapingFont(), buffer, simple ? plain : nullptr, simple ? 3 : 0);
        place(buffer);
        hb_buffer_destroy(buffer);
    }

    ShapedLine take() { return {std::move(glyphs_), pen_}; }

private:
    // The face's own hinted advance, moved by what the shaping changed of it (kerning, marks
    // that take no room), so that unshaped text keeps the pixels it always had.
    void place(hb_buffer_t* buffer) {
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            unsigned index = infos[i].codepoint;
            const hb_glyph_position_t& position = positions[i];
            int advance = 0;
            if (position.x_advance != 0) {
                hb_position_t nominal = hb_font_get_glyph_h_advance(face_.shapingFont(), index);
                advance = face_.glyph(index).advance + roundToPixels(position.x_advance - nominal);
            }
            glyphs_.push_back({index, pen_ + roundToPixels(position.x_offset),
                               roundToPixels(position.y_offset), advance, infos[i].cluster});
            pen_ += advance;
        }
    }

    SizedFace& face_;
    std::u32string text_;
    std::vector<PlacedGlyph> glyphs_;
    int pen_ = 0;
};

} // namespace

ShapedLine shapeLine(SizedFace& face, std::u32string_view line, bool rightToLeftParagraph) {
    LineShaper shaper(face, line);
    for (const DirectionRun& run : visualRuns(line, rightToLeftParagraph)) {
        std::vector<Segment> segments = scriptSegments(line, run);
        if (run.rightToLeft) {
            std::reverse(segments.begin(), segments.end());
        }
        for (const Segment& segment : segments) {
            shaper.shape(segment, run.rightToLeft);
        }
    }
    return shaper.take();
}

} // namespace wince::gdi
