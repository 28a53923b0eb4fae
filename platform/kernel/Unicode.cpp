/*
 * Converts between UTF-8 and UTF-16 and compares wide strings without regard to case. Both
 * conversions work one code point at a time, decoding from one form and appending in the other.
 * Malformed input does not stop them: U+FFFD takes its place. Case folding treats single UTF-16
 * units by fixed ranges, so comparisons do not depend on the locale.
 */
#include "Unicode.h"

namespace wince {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates must be replaced before they get here, as toUtf8 does.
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
    } else {
        // The remaining 20 bits are split in halves: U+1F600 leaves 0xF600, which gives D83D and
        // DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD.
char32_t decodeUtf8(std::string_view text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) {
        return byte;
    }
    // A continuation byte cannot start a sequence and gets length 0; a lead above F4 would pass
    // U+10FFFF.
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length == 0 || byte > 0xF4) {
        return replacementCharacter;
    }
    char32_t c = byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The offending byte is not consumed, so decoding resumes with it: E2 41 gives U+FFFD
            // and then "A".
            return replacementCharacter;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused by the smallest value for their length: C0 80 decodes to 0, below
    // 0x80. Encoded surrogates are refused as well.
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return replacementCharacter;
    }
    return c;
}

} // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins the pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200, which is U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacementCharacter;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        appendUtf16(out, decodeUtf8(text, i));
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
    // 0xF7 is the division sign, not a letter. 0xFF is left alone because its capital lies outside
    // Latin-1.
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
        char16_t x = foldCase(a[i]), y = foldCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one string begins the other, the shorter sorts first: "Key" comes before "KEYS".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace wince
