/*
 * Converts text between UTF-8 and UTF-16 and compares UTF-16 names without regard to case. Both
 * conversions run the same loop: a decoder takes one character and moves the index on, U+FFFD
 * stands in when it yields nothing, and an appender writes the character in the other encoding.
 * The decoders consume at least one unit per call, which is what ends those loops.
 */
#include "Unicode.h"

namespace wince {

namespace {

// Length of a UTF-8 sequence from its lead byte, and the range its second byte must be in so
// that overlong forms, surrogates and values above U+10FFFF are refused at once.
struct Utf8Lead {
    int length;
    unsigned char secondLow, secondHigh;
};

std::optional<Utf8Lead> utf8Lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return Utf8Lead{2, 0x80, 0xBF};
    // Second bytes below 0xA0 would be overlong: E0 9F BF would spell U+07FF, which fits in two
    // bytes.
    if (byte == 0xE0)
        return Utf8Lead{3, 0xA0, 0xBF};
    // Must be tested before the range below, which also covers 0xED; a second byte of 0xA0 or more
    // would give a surrogate.
    if (byte == 0xED)
        return Utf8Lead{3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return Utf8Lead{3, 0x80, 0xBF};
    if (byte == 0xF0)
        return Utf8Lead{4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return Utf8Lead{4, 0x80, 0xBF};
    if (byte == 0xF4)
        return Utf8Lead{4, 0x80, 0x8F};
    return std::nullopt;
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// The index must be below text.size() on entry, as the first byte is read unchecked.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) {
        return byte;
    }
    auto lead = utf8Lead(byte);
    if (!lead) {
        return std::nullopt;
    }
    // Keeps the lead's payload bits: for E2 82 AC the mask is 0x0F, and 2 grows to 0x82, then to
    // 0x20AC.
    char32_t c = byte & (0xFF >> (lead->length + 1));
    for (int k = 1; k < lead->length; ++k) {
        if (i >= text.size()) {
            return std::nullopt;
        }
        auto next = static_cast<unsigned char>(text[i]);
        unsigned char low = k == 1 ? lead->secondLow : 0x80,
                      high = k == 1 ? lead->secondHigh : 0xBF;
        // The index stays on the refused byte, so the next call reads it afresh: E2 82 41 gives
        // one U+FFFD and then "A".
        if (next < low || next > high) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return c;
}

std::optional<char32_t> decodeUtf16(std::u16string_view text, size_t& i) {
    char32_t c = text[i++];
    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i])) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    if (isHighSurrogate(c) || isLowSurrogate(c)) {
        return std::nullopt;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    // Leaves 20 bits, ten for each surrogate.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        appendUtf8(out, decodeUtf16(text, i).value_or(replacementCharacter));
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for the whole result, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        appendUtf16(out, decodeUtf8(text, i).value_or(replacementCharacter));
    }
    return out;
}

size_t wideLength(const char16_t* text) {
    if (!text) {
        return 0;
    }
    size_t length = 0;
    while (text[length]) {
        ++length;
    }
    return length;
}

char16_t foldCase(char16_t c) {
    // 0xF7 is the division sign, not a letter, and 0xFF is left out because its capital lies
    // outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return compareIgnoreCase(a, b) == 0;
}

int compareIgnoreCase(std::u16string_view a, std::u16string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Folding to capitals also settles the order: "_" (0x5F) sorts after "a", which counts as
        // 0x41.
        char16_t x = foldCase(a[i]), y = foldCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace wince
