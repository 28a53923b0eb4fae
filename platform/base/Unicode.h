// UTF-8 and UTF-16 conversion, for every library of the platform layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wince {

constexpr char32_t replacementCharacter = 0xFFFD;

// Unpaired surrogates and invalid sequences become U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// One character at text[i], advancing past it. A malformed UTF-8 sequence ends at the first byte
// that cannot continue it and gives nothing, so that its maximal valid part stands for one
// replacement character; so does an unpaired surrogate.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i);
std::optional<char32_t> decodeUtf16(std::u16string_view text, size_t& i);
void appendUtf8(std::string& out, char32_t c);
void appendUtf16(std::u16string& out, char32_t c);

// Length of a NUL-terminated wide string; a null pointer has length 0.
size_t wideLength(const char16_t* text);
inline std::u16string_view wideView(const char16_t* text) {
    return text ? std::u16string_view(text, wideLength(text)) : std::u16string_view();
}

// Case folding of ASCII and Latin-1 letters, as the device's file system and registry compare
// names.
char16_t foldCase(char16_t c);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
int compareIgnoreCase(std::u16string_view a, std::u16string_view b);

} // namespace wince
