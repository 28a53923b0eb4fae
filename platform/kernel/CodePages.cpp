// Code pages: the device's 8-bit code page (Windows-1252) and UTF-8, to and from UTF-16.
#include "Trace.h"
#include "platform/base/Unicode.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

// The code page's own number. encodingOf accepts it alongside the CP_ACP and CP_OEMCP aliases.
constexpr UINT windows1252 = 1252;
// Stands in for a character Windows-1252 cannot hold when the caller passes no default character.
constexpr char defaultReplacementByte = '?';

// Windows-1252 from 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// control with the same number, as Windows maps them.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class Encoding { Windows1252, Utf8 };

// The ANSI and OEM aliases both resolve to Windows-1252, so a caller gets the same bytes through
// either. A page outside this list yields nullopt, which both conversions report as
// ERROR_INVALID_PARAMETER.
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

// Outside 0x80 to 0x9F a byte equals its code point: 0xE9 gives U+00E9, while 0x80 goes through
// the table and gives U+20AC. The parameter must be unsigned, since a negative char would miss the
// range test.
char16_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : byte;
}

// The reverse of fromWindows1252. U+20AC sits at index 0 and gives 0x80, U+0178 at index 31 gives
// 0x9F. U+0081 is in the table and converts, but U+0080 is not and yields nullopt.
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

// Returns false when invalid input must fail the call.
bool decode(Encoding encoding, std::string_view source, bool failOnInvalid, std::u16string& out) {
    // Every byte has a mapping here, so failOnInvalid has no effect for this encoding.
    if (encoding == Encoding::Windows1252) {
        for (char byte : source) {
            out += fromWindows1252(static_cast<unsigned char>(byte));
        }
        return true;
    }
    // The loop has no step of its own: decodeUtf8 must move i forward, past invalid input too, or
    // the loop would not end.
    for (size_t i = 0; i < source.size();) {
        auto c = wince::decodeUtf8(source, i);
        if (!c && failOnInvalid) {
            return false;
        }
        wince::appendUtf16(out, c.value_or(wince::replacementCharacter));
    }
    return true;
}

// Mirrors the UTF-8 half of decode, with i advanced by decodeUtf16. On false, out may already hold
// the characters before the invalid one, so the caller must discard it.
bool encodeUtf8(std::u16string_view source, bool failOnInvalid, std::string& out) {
    for (size_t i = 0; i < source.size();) {
        auto c = wince::decodeUtf16(source, i);
        if (!c && failOnInvalid) {
            return false;
        }
        wince::appendUtf8(out, c.value_or(wince::replacementCharacter));
    }
    return true;
}

// Works on single UTF-16 units, so a character outside the basic plane, being two surrogates,
// becomes two replacement bytes. usedReplacement is only ever turned on here; the caller must
// start it at false.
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
    // Tested before the size comparison, so a query succeeds instead of failing as too small. This
    // is also the one case in which target may be null.
    if (targetLength == 0) {
        return static_cast<int>(converted.size());
    }
    // Nothing is copied unless everything fits. Zero can mean failure because an empty source is
    // refused earlier, so a successful conversion has at least one unit.
    if (converted.size() > static_cast<size_t>(targetLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // copy adds no terminator. The target ends with one only if the source range included it.
    converted.copy(target, converted.size());
    return static_cast<int>(converted.size());
}

// Length -1 means "up to and including the terminator".
template <typename Char>
std::basic_string_view<Char> sourceView(const Char* source, int length) {
    // For "abc", length 3 gives three characters and no terminator, while -1 gives four, the last
    // being the terminator.
    if (length >= 0) {
        return {source, static_cast<size_t>(length)};
    }
    return {source, std::char_traits<Char>::length(source) + 1};
}

// Must pass before sourceView runs, which would otherwise measure a null source or take -2 for -1.
// A null target is accepted only together with length 0.
bool invalidArguments(const void* source, int sourceLength, const void* target, int targetLength) {
    return !source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
           (!target && targetLength > 0);
}

int multiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target,
                        int targetLength) {
    auto encoding = encodingOf(codePage);
    if (!encoding || invalidArguments(source, sourceLength, target, targetLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Flags are checked for UTF-8 only; with Windows-1252 they are not rejected.
    if (*encoding == Encoding::Utf8 && (flags & ~DWORD(MB_ERR_INVALID_CHARS))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::u16string converted;
    // The whole text is converted before deliver looks at the target, so invalid input fails a
    // size query as well, and a failed conversion leaves the target untouched.
    if (!decode(*encoding, sourceView(source, sourceLength), flags & MB_ERR_INVALID_CHARS,
                converted)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return deliver(converted, target, targetLength);
}

int wideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target,
                        int targetLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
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
        // Without the flag, invalid UTF-16 becomes the replacement character and the call
        // succeeds.
        if (!encodeUtf8(text, flags & WC_ERR_INVALID_CHARS, converted)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return deliver(converted, target, targetLength);
    }
    bool usedReplacement = false;
    // Only the first byte of defaultChar is used, even if it points to a longer string.
    encodeWindows1252(text, defaultChar ? *defaultChar : defaultReplacementByte, usedReplacement,
                      converted);
    // Set before deliver, so the caller learns of replacements from a size query too, and even
    // when the buffer proves too small.
    if (usedDefaultChar) {
        *usedDefaultChar = usedReplacement;
    }
    return deliver(converted, target, targetLength);
}

} // namespace

using wince::trace::Channel;
using wince::trace::traced;

// The texts have a length, so need not end: they are shown as addresses.
extern "C" {

// The conversion is an argument of traced, so it has finished before traced receives its result.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                               LPWSTR target, int targetLength) {
    return traced(Channel::nls, __func__,
                  multiByteToWideChar(codePage, flags, source, sourceLength, target, targetLength),
                  codePage, flags, source, sourceLength, target, targetLength);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                               LPSTR target, int targetLength, LPCSTR defaultChar,
                               LPBOOL usedDefaultChar) {
    return traced(Channel::nls, __func__,
                  wideCharToMultiByte(codePage, flags, source, sourceLength, target, targetLength,
                                      defaultChar, usedDefaultChar),
                  codePage, flags, static_cast<const void*>(source), sourceLength, target,
                  targetLength, defaultChar, usedDefaultChar);
}

} // extern "C"
