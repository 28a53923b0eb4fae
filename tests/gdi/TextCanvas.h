// A canvas for text tests: a white 5-6-5 DIB section with a font selected and black text on it,
// with the ink it got; and the font files the package ships.
#pragma once

#include "GdiTestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

// Serves as a file name and, through logFont, as a face name; its 28 characters fit the 32 of
// lfFaceName with room for the ending null.
constexpr char16_t thinFontFile[] = u"HelveticaNeue LT 35 Thin.ttf";

inline std::string sourceFont(const char* name) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened yields an empty
    // string, not an error.
    std::ifstream in(std::string(HALTORA_SOURCE_DIR) + "/fonts/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline LOGFONTW logFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0,
                        BYTE quality = ANTIALIASED_QUALITY) {
    // Zeroing the structure also supplies the null after the copied name, so a face name may have
    // at most 31 characters.
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfQuality = quality;
    std::u16string name(face);
    std::copy(name.begin(), name.end(), font.lfFaceName);
    return font;
}

struct TextCanvas : Canvas {
    TextCanvas(int width, int height, const LOGFONTW& font)
        : Canvas(width, height, Layout::Rgb565) {
        fill(0xFFFF);
        // The parameter hides the member of the same name, hence this->.
        this->font = CreateFontIndirectW(&font);
        previous = SelectObject(hdc(), this->font);
        SetTextColor(hdc(), RGB(0, 0, 0));
        SetBkMode(hdc(), TRANSPARENT);
    }
    ~TextCanvas() {
        // The font must leave the DC before it is deleted. The Canvas base is destroyed after this
        // body, so hdc() can still be used here.
        SelectObject(hdc(), previous);
        DeleteObject(font);
    }
    SIZE extent(const std::u16string& text) const {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(hdc(), text.c_str(), int(text.size()), &size));
        return size;
    }
    // The smallest rectangle holding every pixel that is not the background.
    RECT ink(uint32_t background = 0xFFFF) const {
        // The box starts inside out, so the first ink pixel sets all four sides. Right and bottom
        // are exclusive; if right is still 0 at the end, no ink was found.
        RECT box{width(), height(), 0, 0};
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (at(x, y) != background) {
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                }
            }
        }
        return box.right ? box : RECT{0, 0, 0, 0};
    }
    int inkCount(uint32_t background = 0xFFFF) const {
        int count = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                count += at(x, y) != background;
            }
        }
        return count;
    }
    HFONT font;
    HGDIOBJ previous;
};

// The rectangle is passed by value, so a size computed with DT_CALCRECT would not reach the
// caller; tests that need it call DrawTextW themselves.
inline int draw(TextCanvas& canvas, const std::u16string& text, RECT rect, UINT format) {
    return DrawTextW(canvas.hdc(), text.c_str(), -1, &rect, format);
}
