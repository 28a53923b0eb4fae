// Code pages: the device's 8-bit code page (Windows-1252) and UTF-8, to and from UTF-16.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr UINT windows1252 = 1252;
constexpr char16_t replacementCharacter = 0xFFFD;
constexpr char defaultReplacementByte = '?';

// Windows-1252 from 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// control with the same number, as Windows maps them.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class Encoding { Windows1252, Utf8 };

std::optional<Encoding> encodingOf(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case windows1252:
        return Encoding::Windows1252;
    case CP_UTF8:
        return Encoding::Utf8;
    default:
        return std::nullopt;
    }
}

char16_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : byte;
}

std::optional<char> toWindows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (int i = 0; i < 32; ++i) {
        if (windows1252High[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Length of a UTF-8 sequence from its lead byte, and the range its second byte must be in so
// that overlong forms, surrogates and values above U+10FFFF are refused at once.
struct Utf8Lead {
    int length;
    unsigned char secondLow, secondHigh;
};

std::optional<Utf8Lead> utf8Lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return Utf8Lead{2, 0x80, 0xBF};
    if (byte == 0xE0)
        return Utf8Lead{3, 0xA0, 0xBF};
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

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
}

// Decodes one sequence at text[i] and advances past it. A malformed sequence ends at the first
// byte that cannot continue it and gives nothing, so that its maximal valid part becomes one
// replacement character.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) {
        return byte;
    }
    auto lead = utf8Lead(byte);
    if (!lead) {
        return std::nullopt;
    }
    char32_t c = byte & (0xFF >> (lead->length + 1));
    for (int k = 1; k < lead->length; ++k) {
        if (i >= text.size()) {
            return std::nullopt;
        }
        auto next = static_cast<unsigned char>(text[i]);
        unsigned char low = k == 1 ? lead->secondLow : 0x80,
                      high = k == 1 ? lead->secondHigh : 0xBF;
        if (next < low || next > high) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return c;
}

// Returns false when invalid input must fail the call.
bool decode(Encoding encoding, std::string_view source, bool failOnInvalid, std::u16string& out) {
    if (encoding == Encoding::Windows1252) {
        for (char byte : source) {
            out += fromWindows1252(static_cast<unsigned char>(byte));
        }
        return true;
    }
    for (size_t i = 0; i < source.size();) {
        auto c = decodeUtf8(source, i);
        if (!c && failOnInvalid) {
            return false;
        }
        appendUtf16(out, c ? *c : replacementCharacter);
    }
    return true;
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

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool encodeUtf8(std::u16string_view source, bool failOnInvalid, std::string& out) {
    for (size_t i = 0; i < source.size(); ++i) {
        char32_t c = source[i];
        if (isHighSurrogate(source[i]) && i + 1 < source.size() && isLowSurrogate(source[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (source[++i] - 0xDC00);
        } else if (isHighSurrogate(source[i]) || isLowSurrogate(source[i])) {
            if (failOnInvalid) {
                return false;
            }
            c = replacementCharacter;
        }
        appendUtf8(out, c);
    }
    return true;
}

void encodeWindows1252(std::u16string_view source, char replacement, bool& usedReplacement,
                       std::string& out) {
    for (char16_t c : source) {
        auto byte = toWindows1252(c);
        usedReplacement |= !byte;
        out += byte ? *byte : replacement;
    }
}

// Copies a converted string out, or only reports its length when the target has no room at
// all, as both calls do for a size query.
template <typename Char>
int deliver(const std::basic_string<Char>& converted, Char* target, int targetLength) {
    if (targetLength == 0) {
        return static_cast<int>(converted.size());
    }
    if (converted.size() > static_cast<size_t>(targetLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    converted.copy(target, converted.size());
    return static_cast<int>(converted.size());
}

// Length -1 means "up to and including the terminator".
template <typename Char>
std::basic_string_view<Char> sourceView(const Char* source, int length) {
    if (length >= 0) {
        return {source, static_cast<size_t>(length)};
    }
    return {source, std::char_traits<Char>::length(source) + 1};
}

bool invalidArguments(const void* source, int sourceLength, const void* target, int targetLength) {
    return !source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
           (!target && targetLength > 0);
}

} // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                               LPWSTR target, int targetLength) {
    auto encoding = encodingOf(codePage);
    if (!encoding || invalidArguments(source, sourceLength, target, targetLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (*encoding == Encoding::Utf8 && (flags & ~DWORD(MB_ERR_INVALID_CHARS))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::u16string converted;
    if (!decode(*encoding, sourceView(source, sourceLength), flags & MB_ERR_INVALID_CHARS,
                converted)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return deliver(converted, target, targetLength);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                               LPSTR target, int targetLength, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar) {
    auto encoding = encodingOf(codePage);
    if (!encoding || invalidArguments(source, sourceLength, target, targetLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string converted;
    auto text = sourceView(source, sourceLength);
    if (*encoding == Encoding::Utf8) {
        // UTF-8 has no default character: the caller may not ask for one.
        if (defaultChar || usedDefaultChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (flags & ~DWORD(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        if (!encodeUtf8(text, flags & WC_ERR_INVALID_CHARS, converted)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return deliver(converted, target, targetLength);
    }
    bool usedReplacement = false;
    encodeWindows1252(text, defaultChar ? *defaultChar : defaultReplacementByte, usedReplacement,
                      converted);
    if (usedDefaultChar) {
        *usedDefaultChar = usedReplacement;
    }
    return deliver(converted, target, targetLength);
}

} // extern "C"
