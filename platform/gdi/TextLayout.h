// How DrawText lays text out in lines: mnemonic prefixes, line breaks and word wrapping.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wince::gdi {

struct TextLine {
    size_t begin = 0; // in LaidOutText::characters
    size_t end = 0;
    int width = 0;
};

struct LaidOutText {
    std::u32string characters;      // the text to show: prefixes resolved, line breaks kept
    std::vector<size_t> underlined; // characters marked by a mnemonic prefix
    std::vector<TextLine> lines;
    int widest = 0;
};

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string decodeUtf16(std::u16string_view text);

// How wide the characters [begin, end) of the text to show are as one line.
using LineMeasure = std::function<int(std::u32string_view characters, size_t begin, size_t end)>;

// Lays out text for the DT_ flags: without DT_SINGLELINE, "\r\n", "\n" and "\r" end lines;
// with DT_WORDBREAK, lines also break at spaces to stay within `width` (a word wider than that
// keeps a line of its own); without DT_NOPREFIX, "&x" shows x underlined and "&&" shows "&".
LaidOutText layOutText(std::u16string_view text, UINT format, int width,
                       const LineMeasure& measure);

} // namespace wince::gdi
