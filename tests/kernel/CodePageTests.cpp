/*
 * Converts text between bytes and UTF-16 through MultiByteToWideChar and WideCharToMultiByte, for
 * CP_ACP (checked here as Windows-1252) and CP_UTF8. Two helpers hide the buffers for plain
 * conversions and turn a failed call into an empty string, while tests of lengths, flags and
 * errors call the functions directly. Tables supply the byte patterns and the bad arguments. Where
 * an error code matters, the last error is first set to 0xdeadbeef, so that a value left by an
 * earlier call cannot pass for the expected one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The explicit length makes a zero byte ordinary data: the one-byte string 0x00 gives one unit,
// not an empty text. The result must fit in 64 units, or the call fails and an empty string comes
// back.
std::u16string toWide(UINT codePage, DWORD flags, const std::string& bytes) {
    char16_t buffer[64];
    int length = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), buffer, 64);
    return std::u16string(buffer, length > 0 ? size_t(length) : 0);
}

// Leave usedDefault null for CP_UTF8, which refuses the pointer with ERROR_INVALID_PARAMETER; the
// caller would then see only an empty string.
std::string toBytes(UINT codePage, const std::u16string& text, BOOL* usedDefault = nullptr) {
    char buffer[64];
    int length = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), buffer, 64,
                                     nullptr, usedDefault);
    return std::string(buffer, length > 0 ? size_t(length) : 0);
}

struct Windows1252Case {
    unsigned char byte;
    char16_t unit;
};

// The edges of the table: ASCII, the 0x80-0x9F block (its first and last, and the undefined
// bytes that Windows passes through as C1 controls), and Latin-1.
const Windows1252Case windows1252Cases[] = {
    {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160},
    {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x99, 0x2122}, {0x9D, 0x009D},
    {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
};

} // namespace

TEST(CodePages, Windows1252MapsEachEdgeBothWays) {
    for (auto [byte, unit] : windows1252Cases) {
        std::string bytes(1, char(byte));
        EXPECT_EQ(toWide(CP_ACP, 0, bytes), std::u16string(1, unit))
            << "byte 0x" << std::hex << int(byte);
        // Starting from TRUE proves that the call itself clears the flag when nothing had to be
        // replaced.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(toBytes(CP_ACP, std::u16string(1, unit), &usedDefault), bytes)
            << "unit U+" << std::hex << int(unit);
        EXPECT_FALSE(usedDefault) << "unit U+" << std::hex << int(unit);
    }
}

TEST(CodePages, EveryWindows1252ByteSurvivesTheRoundTrip) {
    std::string all;
    // Counting starts at 1, which gives 255 bytes; the zero byte is covered by the edge table.
    for (int byte = 1; byte < 256; ++byte)
        all += char(byte);
    char16_t wide[256];
    // A short result must end the test here, because the next call reads 255 units from this
    // array.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, all.data(), 255, wide, 256), 255);
    char back[256];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 255, back, 256, nullptr, nullptr), 255);
    EXPECT_EQ(std::string(back, 255), all);
}

TEST(CodePages, UnmappableCharactersBecomeTheDefaultCharacter) {
    BOOL usedDefault = FALSE;
    // U+4E00 has no Windows-1252 byte, so one unit becomes one '?' and its neighbours stay in
    // place. The flag starts FALSE, so the call has to raise it.
    EXPECT_EQ(toBytes(CP_ACP, u"a\u4E00b", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);

    char out[4];
    // A default character given by the caller takes the place of '?', and the used-default pointer
    // may be null.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E00", 1, out, 4, "#", nullptr), 1);
    EXPECT_EQ(out[0], '#');
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string lenient; // without MB_ERR_INVALID_CHARS
    bool valid;
};

// Invalid input gives one U+FFFD for each longest start of a possible sequence. E2 82 could still
// become a character, so the two bytes share one replacement. In E0 80 AF the 80 can never follow
// E0, so each of the three bytes gets its own. The literal before "A" is split because \x82A would
// be read as one longer escape.
const Utf8Case utf8Cases[] = {
    {"ascii", "Az", u"Az", true},
    {"two bytes", "\xC3\xA9", u"\u00E9", true},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC", true},
    {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
    {"largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
    {"lone continuation", "\x80", u"\uFFFD", false},
    {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
    {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"truncated before a letter",
     "\xE2\x82"
     "A",
     u"\uFFFDA", false},
    {"truncated at the end", "A\xF0\x9F\x98", u"A\uFFFD", false},
    {"never a lead byte", "\xFF", u"\uFFFD", false},
};

TEST(CodePages, Utf8DecodesValidInputAndReplacesOrRefusesInvalidInput) {
    for (const auto& row : utf8Cases) {
        EXPECT_EQ(toWide(CP_UTF8, 0, row.bytes), row.lenient) << row.name;
        SetLastError(0xdeadbeef);
        char16_t buffer[16];
        int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, row.bytes.data(),
                                         int(row.bytes.size()), buffer, 16);
        // A valid row must decode the same with the strict flag as without it; an invalid row must
        // fail outright, with no partial length returned.
        if (row.valid) {
            EXPECT_EQ(std::u16string(buffer, size_t(std::max(length, 0))), row.lenient) << row.name;
        } else {
            EXPECT_EQ(length, 0) << row.name;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION)) << row.name;
        }
    }
}

TEST(CodePages, Utf8EncodesPairsAndReplacesOrRefusesLoneSurrogates) {
    // The pair becomes one four-byte sequence, not two of three bytes, so the whole result is 2 +
    // 4 = 6 bytes.
    EXPECT_EQ(toBytes(CP_UTF8, u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    // The lone surrogate turns into EF BF BD, the UTF-8 form of U+FFFD, and must not swallow the x
    // after it.
    EXPECT_EQ(toBytes(CP_UTF8, std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");

    const char16_t lone[] = {0xDC00, 0};
    char out[8];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, LengthsCountTheTerminatorOnlyWhenAskedToFindIt) {
    char16_t wide[8];
    // A target size of 0 asks only for the length needed, so the null target is allowed. With -1
    // the answer is 3 letters plus the terminator, 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    // Building the string without a length relies on the terminator having been written.
    EXPECT_EQ(std::u16string(wide), u"abc");
    // With an explicit length no terminator is added: three bytes make é and x, so 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9x", 3, nullptr, 0), 2);

    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, bytes, 4, nullptr, nullptr), 4);
    EXPECT_STREQ(bytes, "\xE2\x82\xAC");
}

TEST(CodePages, ShortTargetsFailWithInsufficientBuffer) {
    char16_t wide[3];
    SetLastError(0xdeadbeef);
    // Four units are needed and three are offered, so the terminator alone is enough to make the
    // call fail.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    char bytes[3];
    SetLastError(0xdeadbeef);
    // One unit can need more than one byte: the euro sign takes three, and only two are offered.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, bytes, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePages, BadArgumentsFailWithTheDocumentedErrors) {
    char16_t wide[4];
    char bytes[4];
    BOOL used;
    struct Row {
        const char* name;
        // Holding each call as a function delays it until the loop has set the last error, so each
        // row starts from the same state.
        std::function<int()> call;
        DWORD error;
    } rows[] = {
        {"empty source", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"null source", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"unknown code page", [&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"null target with room",
         [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4); },
         ERROR_INVALID_PARAMETER},
        {"negative target", [&] { return MultiByteToWideChar(CP_ACP, 0, "a", 1, wide, -2); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 flags",
         [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 4); },
         ERROR_INVALID_FLAGS},
        {"UTF-8 default character",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 used default",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"wide empty source",
         [&] { return WideCharToMultiByte(CP_ACP, 0, u"a", 0, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.call(), 0) << row.name;
        EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
}
