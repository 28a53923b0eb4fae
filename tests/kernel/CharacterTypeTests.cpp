// GetStringTypeW's bidirectional types (CT_CTYPE2), and what it refuses.
#include "tests/support/Conformance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<WORD> typesOf(const std::u16string& text) {
    std::vector<WORD> types(text.size(), 0xFFFF);
    EXPECT_TRUE(GetStringTypeW(CT_CTYPE2, text.data(), int(text.size()), types.data()));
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
        EXPECT_EQ(typesOf(std::u16string(1, c.character))[0], c.type) << std::hex << int(c.character);
    }
    // A pair of surrogates is one character, a lone one none.
    EXPECT_EQ(typesOf(u"\U0001D400\xD800"),
              (std::vector<WORD>{C2_LEFTTORIGHT, C2_LEFTTORIGHT, C2_NOTAPPLICABLE}));
}

TEST(StringType, CountsTheTerminatorWithMinusOneAndRefusesWhatItCannotAnswer) {
    WORD types[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const WCHAR* text = u"\u05D0b";
    conformance::checkAll(std::vector<conformance::Case>{
        {CALL(GetStringTypeW(CT_CTYPE2, text, -1, types)), TRUE, conformance::untouched},
        {CALL(GetStringTypeW(CT_CTYPE1, text, -1, types)), FALSE, ERROR_INVALID_FLAGS},
        {CALL(GetStringTypeW(CT_CTYPE2, nullptr, 1, types)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, 1, nullptr)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, 0, types)), FALSE, ERROR_INVALID_PARAMETER},
        {CALL(GetStringTypeW(CT_CTYPE2, text, -2, types)), FALSE, ERROR_INVALID_PARAMETER},
    });
    EXPECT_EQ(types[0], C2_RIGHTTOLEFT);
    EXPECT_EQ(types[1], C2_LEFTTORIGHT);
    EXPECT_EQ(types[2], C2_NOTAPPLICABLE) << "the terminator";
    EXPECT_EQ(types[3], 0xFFFF) << "nothing past it";
}
