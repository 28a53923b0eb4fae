// GetStringTypeW's three kinds of information, and what it refuses.
#include "platform/base/Unicode.h"
#include "tests/support/Conformance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The result holds one WORD per UTF-16 unit, not per character, so a surrogate pair gives two
// entries. Each slot starts as 0xFFFF, which no caller expects, so a unit that the call left
// unwritten shows up as a mismatch. The length is passed explicitly, so no terminator is counted,
// and the text must not be empty because a length of 0 is refused. A failed call is reported here,
// but the vector still goes back to the caller.
std::vector<WORD> typesOf(const std::u16string& text, DWORD infoType = CT_CTYPE2) {
    std::vector<WORD> types(text.size(), 0xFFFF);
    EXPECT_TRUE(GetStringTypeW(infoType, text.data(), int(text.size()), types.data()));
    return types;
}

} // namespace

TEST(StringType, GivesEachCharacterItsBidirectionalType) {
    struct Case {
        char16_t character;
        WORD type;
    } cases[] = {
        {u'A', C2_LEFTTORIGHT},      {u'\u03A9', C2_LEFTTORIGHT},   {u'\u05D0', C2_RIGHTTOLEFT},
        {u'\u0627', C2_RIGHTTOLEFT}, {u'7', C2_EUROPENUMBER},       {u'+', C2_EUROPESEPARATOR},
        {u'%', C2_EUROPETERMINATOR}, {u'\u0663', C2_ARABICNUMBER},  {u',', C2_COMMONSEPARATOR},
        {u'\n', C2_BLOCKSEPARATOR},  {u'\t', C2_SEGMENTSEPARATOR},  {u' ', C2_WHITESPACE},
        {u'!', C2_OTHERNEUTRAL},     {u'\u0301', C2_NOTAPPLICABLE},
    };
    for (const Case& c : cases) {
        // Each text is a single unit, so index 0 is the whole answer.
        EXPECT_EQ(typesOf(std::u16string(1, c.character))[0], c.type)
            << std::hex << int(c.character);
    }
    // A pair of surrogates is one character, a lone one none.
    EXPECT_EQ(typesOf(u"\U0001D400\xD800"),
              (std::vector<WORD>{C2_LEFTTORIGHT, C2_LEFTTORIGHT, C2_NOTAPPLICABLE}));
}

TEST(StringType, GivesEachCharacterItsKindAndTextProcessingType) {
    // Cased letters carry C1_ALPHA beside their case bit, so a row with C1_ALPHA alone, such as
    // U+05D0, expects a letter without case. C1_XDIGIT is added per row: 'A' has it, while 'g'
    // lies just past the hexadecimal letters.
    constexpr WORD upper = C1_UPPER | C1_ALPHA, lower = C1_LOWER | C1_ALPHA;
    struct Case {
        char32_t character;
        WORD kind;           // CT_CTYPE1
        WORD textProcessing; // CT_CTYPE3
    } cases[] = {
        {U'A', upper | C1_XDIGIT, C3_ALPHA | C3_HALFWIDTH},
        {U'g', lower, C3_ALPHA | C3_HALFWIDTH},
        {U'7', C1_DIGIT | C1_XDIGIT, C3_HALFWIDTH},
        {U' ', C1_SPACE | C1_BLANK, C3_HALFWIDTH},
        {U'\t', C1_CNTRL | C1_SPACE | C1_BLANK, 0},
        {U'\n', C1_CNTRL | C1_SPACE, 0},
        {U'\x01', C1_CNTRL, 0},
        {U'!', C1_PUNCT, C3_HALFWIDTH},
        {U'+', C1_PUNCT, C3_SYMBOL | C3_HALFWIDTH},
        {U'^', C1_PUNCT, C3_SYMBOL | C3_DIACRITIC | C3_HALFWIDTH},
        {U'\u00C9', upper, C3_ALPHA},    // É
        {U'\u03C9', lower, C3_ALPHA},    // ω
        {U'\u0416', upper, C3_ALPHA},    // Ж
        {U'\u05D0', C1_ALPHA, C3_ALPHA}, // א
        {U'\u0627', C1_ALPHA, C3_ALPHA}, // ا
        {U'\u0640', C1_ALPHA, C3_ALPHA | C3_KASHIDA},
        {U'\u0663', C1_DIGIT, 0}, // Arabic-Indic three
        {U'\u0301', 0, C3_NONSPACING | C3_DIACRITIC},
        {U'\u064E', 0, C3_NONSPACING}, // fatha
        {U'\u093E', 0, C3_VOWELMARK},  // Devanagari sign aa
        {U'\u00A0', C1_SPACE | C1_BLANK, 0},
        {U'\u20AC', C1_PUNCT, C3_SYMBOL}, // €
        {U'\u30A2', C1_ALPHA, C3_ALPHA | C3_KATAKANA},
        {U'\u3042', C1_ALPHA, C3_ALPHA | C3_HIRAGANA},
        {U'\u6C34', C1_ALPHA, C3_ALPHA | C3_IDEOGRAPH},
        {U'\uFF21', upper | C1_XDIGIT, C3_ALPHA | C3_FULLWIDTH},
        {U'\uFF76', C1_ALPHA, C3_ALPHA | C3_KATAKANA | C3_HALFWIDTH},
        {U'\U0001D400', upper, C3_ALPHA}, // mathematical bold A, a surrogate pair
    };
    for (const Case& c : cases) {
        std::u16string text;
        // One row can give one or two units: U+1D400 becomes 0xD835 0xDC00.
        wince::appendUtf16(text, c.character);
        std::vector<WORD> kinds = typesOf(text, CT_CTYPE1);
        std::vector<WORD> processing = typesOf(text, CT_CTYPE3);
        // Both halves of a pair must report the type of the whole character, so the row for
        // U+1D400 is compared twice.
        for (size_t unit = 0; unit < text.size(); ++unit) {
            EXPECT_EQ(kinds[unit], c.kind)
                << "CT_CTYPE1 of U+" << std::hex << uint32_t(c.character);
            EXPECT_EQ(processing[unit], c.textProcessing)
                << "CT_CTYPE3 of U+" << std::hex << uint32_t(c.character);
        }
    }
    // Zero is an answer the call wrote, since typesOf fills the slot with 0xFFFF beforehand.
    EXPECT_EQ(typesOf(u"\xDC00", CT_CTYPE1), std::vector<WORD>{0}) << "a lone surrogate";
}

TEST(StringType, CountsTheTerminatorWithMinusOneAndRefusesWhatItCannotAnswer) {
    // Two letters and a terminator need three slots; the fourth is a guard that must keep 0xFFFF.
    WORD types[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const WCHAR* text = u"\u05D0b";
    // Exactly one kind of information may be asked for, so two flags together fail just as 0 does.
    // A length of -1 means "find the terminator", but -2 is an error. The rows share one result
    // array, and only the first should write to it.
    conformance::checkAll(std::vector<conformance::Case>{
        {CALL(GetStringTypeW(CT_CTYPE2, text, -1, types)), TRUE, conformance::untouched},
        {CALL(GetStringTypeW(CT_CTYPE1 | CT_CTYPE2, text, -1, types)), FALSE, ERROR_INVALID_FLAGS},
        {CALL(GetStringTypeW(0, text, -1, types)), FALSE, ERROR_INVALID_FLAGS},
        {CALL(GetStringTypeW(CT_CTYPE2, nullptr, 1, types)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, 1, nullptr)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, 0, types)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, -2, types)), FALSE, ERROR_INVALID_PARAMETER},
    });
    // Source and target are the same memory here, so writing the first type would destroy text
    // still to be read. The call must refuse instead.
    WCHAR overwritten[2] = {u'a', 0};
    EXPECT_FALSE(GetStringTypeW(CT_CTYPE1, overwritten, 2, reinterpret_cast<LPWORD>(overwritten)))
        << "the answer over the question";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // These checks run after the refused calls as well, so they also notice if one of those left a
    // different type behind.
    EXPECT_EQ(types[0], C2_RIGHTTOLEFT);
    EXPECT_EQ(types[1], C2_LEFTTORIGHT);
    EXPECT_EQ(types[2], C2_NOTAPPLICABLE) << "the terminator";
    EXPECT_EQ(types[3], 0xFFFF) << "nothing past it";
}
