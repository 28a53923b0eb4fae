/*
 * Turns UTF-16 text into code points and splits them into measured lines. layOutText decodes
 * first, then resolves prefixes, and only then breaks lines, because line ranges and underline
 * positions are indices into the final characters. LineBreaker adds each paragraph whole or
 * wrapped at spaces, and measures each line through the caller's callback. Text without characters
 * still gives one empty line.
 */
#include "TextLayout.h"

#include <algorithm>

namespace wince::gdi {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isSpace(char32_t c) {
    return c == U' ';
}
bool isLineBreak(char32_t c) {
    return c == U'\r' || c == U'\n';
}

// An underline position is the length of the text shown so far: "a&&b&c" becomes "a&bc" with index
// 3 underlined. The character after a prefix is consumed with it, so the second "&" of a pair
// starts no prefix of its own.
void resolvePrefixes(LaidOutText& laid) {
    std::u32string shown;
    for (size_t i = 0; i < laid.characters.size(); ++i) {
        if (laid.characters[i] == U'&') {
            if (++i == laid.characters.size()) {
                break; // a prefix with nothing after it shows nothing
            }
            if (laid.characters[i] != U'&') {
                laid.underlined.push_back(shown.size());
            }
        }
        shown.push_back(laid.characters[i]);
    }
    laid.characters = std::move(shown);
}

class LineBreaker {
public:
    LineBreaker(LaidOutText& laid, int width, const LineMeasure& measure)
        : laid_(laid), width_(width), measure_(measure) {}

    void addLine(size_t begin, size_t end) {
        int width = measure_(laid_.characters, begin, end);
        laid_.lines.push_back({begin, end, width});
        laid_.widest = std::max(laid_.widest, width);
    }

    // Greedy wrapping of one paragraph: a line takes the next word while the text from its
    // start to that word's end fits the width; the spaces where it breaks are dropped. Its first
    // word it takes anyway, and spaces at the end of the paragraph never break it.
    void wrap(size_t begin, size_t end) {
        size_t lineStart = begin;
        while (true) {
            size_t lineEnd = pastWord(pastSpaces(lineStart, end), end);
            while (lineEnd < end) {
                size_t wordStart = pastSpaces(lineEnd, end);
                if (wordStart == end) {
                    lineEnd = end;
                    break;
                }
                size_t next = pastWord(wordStart, end);
                // Measures from the line's start, spaces included, because shaped widths need not
                // add up word by word. At 10 units a character and a width of 50, "aa bb  cc"
                // gives [0, 5) and then [7, 9).
                if (measure_(laid_.characters, lineStart, next) > width_) {
                    break;
                }
                lineEnd = next;
            }
            addLine(lineStart, lineEnd);
            if (lineEnd == end) {
                return;
            }
            // A word is known to follow here, so each pass takes at least one and the loop ends.
            lineStart = pastSpaces(lineEnd, end);
        }
    }

private:
    size_t pastSpaces(size_t i, size_t end) const {
        while (i < end && isSpace(laid_.characters[i])) {
            ++i;
        }
        return i;
    }

    size_t pastWord(size_t i, size_t end) const {
        while (i < end && !isSpace(laid_.characters[i])) {
            ++i;
        }
        return i;
    }

    LaidOutText& laid_;
    int width_;
    const LineMeasure& measure_;
};

} // namespace

std::u32string decodeUtf16(std::u16string_view text) {
    std::u32string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        bool high = unit >= 0xD800 && unit < 0xDC00;
        bool lowNext = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired half uses
        // up one unit only, so the unit after it is decoded on its own.
        if (high && lowNext) {
            decoded.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (unit >= 0xD800 && unit < 0xE000) {
            decoded.push_back(replacement);
        } else {
            decoded.push_back(unit);
        }
    }
    return decoded;
}

LaidOutText layOutText(std::u16string_view text, UINT format, int width,
                       const LineMeasure& measure) {
    LaidOutText laid;
    laid.characters = decodeUtf16(text);
    if (!(format & DT_NOPREFIX)) {
        resolvePrefixes(laid);
    }
    LineBreaker breaker(laid, width, measure);
    const std::u32string& characters = laid.characters;
    if (format & DT_SINGLELINE) {
        breaker.addLine(0, characters.size());
        return laid;
    }
    size_t begin = 0;
    while (true) {
        size_t end = begin;
        while (end < characters.size() && !isLineBreak(characters[end])) {
            ++end;
        }
        if (format & DT_WORDBREAK) {
            breaker.wrap(begin, end);
        } else {
            breaker.addLine(begin, end);
        }
        if (end == characters.size()) {
            return laid;
        }
        bool crlf =
            characters[end] == U'\r' && end + 1 < characters.size() && characters[end + 1] == U'\n';
        // A break at the very end starts one more, empty line: "a\r\n" gives [0, 1) and [3, 3).
        begin = end + (crlf ? 2 : 1);
    }
}

} // namespace wince::gdi
