// The caption layout with a font whose every character is half its height wide and whose line is
// two pixels higher than the font: which size a set of captions gets, and how each is broken
// into lines or cut short.
#include "widgets/CaptionLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Multiplies before halving, so odd heights keep their precision: 22 characters at height 9 are
// 198 / 2 = 99 wide and 11 high.
SIZE halfWidthCharacters(const WideString& line, int height) {
    return {LONG(line.size()) * height / 2, height + 2};
}

// Makes lines comparable with plain string literals. The ellipsis is one character when measured
// but appears as three dots in the expected text.
std::string narrow(const WideString& text) {
    std::string bytes;
    for (WCHAR unit : text) {
        bytes += unit == u'\u2026' ? std::string("...") : std::string(1, char(unit));
    }
    return bytes;
}

constexpr int full = 10; // 5 pixels a character, lines 12 high; the smallest size is 8
// At full size 100 / 5 = 20 characters fit on a line; at size 8, where a character is 4 wide, 25
// do.
constexpr SIZE room = {100, 40};

struct HeightCase {
    const char* name;
    std::vector<WideString> captions;
    SIZE room;
    int height;
};

std::ostream& operator<<(std::ostream& out, const HeightCase& c) {
    return out << c.name;
}

// Widths decide most cases. 22 characters take 110 at size 10 but 99 at size 9; 24 take 108 at
// size 9 but 96 at size 8. 30 take 120 even at size 8, so that caption wraps at size 10 into lines
// of 70 and 75. In a room 11 high, size 10 needs 12 and size 9 needs 11.
const HeightCase heightCases[] = {
    {"ShortOnesKeepTheFullSize", {u"Short", u"Also short"}, room, 10},
    {"OneALittleTooLongSetsAllSmaller", {u"Short", u"twenty-two characters."}, room, 9},
    {"SmallerOnOneLineGoesBeforeTwoLines", {u"twenty-four characters.."}, room, 8},
    {"TooLongAtTheSmallestSizeWrapsAtTheFullSize",
     {u"Short", u"fourteen chars fifteen chars.."},
     room,
     10},
    {"TooHighForTheFullSizeIsSetSmaller", {u"Short"}, {100, 11}, 9},
    {"WhatFitsNowhereGetsTheSmallestSize",
     {u"Short", u"an-unbreakable-word-of-forty-characters"},
     room,
     8},
};

class CaptionHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(CaptionHeight, IsTheLargestThatSuitsEveryCaption) {
    const HeightCase& c = GetParam();
    EXPECT_EQ(captionHeight(c.captions, c.room, full, halfWidthCharacters), c.height);
}

// The test framework allows only letters, digits and underscores in these names and wants them
// unique, so the case names must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, CaptionHeight, testing::ValuesIn(heightCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SettingCase {
    const char* name;
    WideString text;
    SIZE room;
    int height;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const SettingCase& c) {
    return out << c.name;
}

// At size 10, breaking after "the" gives widths 85 and 70, while breaking after "turn" gives 65
// and 90, so the first wins. At size 8 the cut lines hold at most 25 characters including the
// ellipsis. A room 16 wide holds four, yet "ab" plus half of the surrogate pair plus the ellipsis
// is not allowed, so the cut falls after "ab".
const SettingCase settingCases[] = {
    {"FitsOnOneLineWithoutItsOuterSpaces", u"  Slide to sleep ", room, 10, {"Slide to sleep"}},
    {"SplitsWhereTheWiderLineIsNarrowest",
     u"Slide to turn the device off now",
     room,
     10,
     {"Slide to turn the", "device off now"}},
    {"CutsTheSecondLineWhenTwoAreNotEnough",
     u"one two three four five six seven eight nine ten eleven",
     room,
     8,
     {"one two three four five", "six seven eight nine ten..."}},
    {"CutsTheOneLineWhenTwoAreTooHigh",
     u"one two three four five six seven eight",
     {100, 15},
     8,
     {"one two three four five..."}},
    {"CutsAWordTooLongForAnyLine",
     u"an-unbreakable-word-of-forty-characters",
     room,
     8,
     {"an-unbreakable-word-of-f..."}},
    {"NeverCutsBetweenTheTwoHalvesOfACharacter", u"ab\U0001F600cdef", {16, 40}, 8, {"ab..."}},
    {"KeepsAnEllipsisWhereNothingElseFits", u"Slide", {2, 40}, 8, {"..."}},
};

class CaptionSettingAt : public testing::TestWithParam<SettingCase> {};

TEST_P(CaptionSettingAt, BreaksAndCutsAsTheRoomNeeds) {
    const SettingCase& c = GetParam();
    CaptionSetting setting = setCaption(c.text, c.room, c.height, halfWidthCharacters);
    std::vector<std::string> lines;
    LONG widest = 0;
    for (const WideString& line : setting.lines) {
        lines.push_back(narrow(line));
        // Measured from the finished lines, ellipsis included, so the reported size has to
        // describe what will be drawn and not the uncut text.
        widest = std::max(widest, halfWidthCharacters(line, c.height).cx);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(setting.size.cx, widest);
    EXPECT_EQ(setting.size.cy, LONG(setting.lines.size()) * (c.height + 2));
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionSettingAt, testing::ValuesIn(settingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A language file may hold a caption of any length; setting it measures it a bounded number of
// times, not once for each place a line may end in all of it.
TEST(CaptionSetting, ACaptionOfAnyLengthCostsAlike) {
    WideString words;
    for (int i = 0; i < 100000; ++i) {
        // Builds 500000 characters, far more than two lines can hold at any size.
        words += u"word ";
    }
    int measured = 0;
    LineMeasure counting = [&](const WideString& line, int height) {
        ++measured;
        return halfWidthCharacters(line, height);
    };
    EXPECT_EQ(captionHeight({words}, room, full, counting), 8);
    CaptionSetting setting = setCaption(words, room, 8, counting);
    // Stops the test here if it fails, because the next line reads the second line of the setting.
    ASSERT_EQ(setting.lines.size(), 2u);
    EXPECT_EQ(narrow(setting.lines[1]).substr(narrow(setting.lines[1]).size() - 3), "...");
    // One measurement per word end would already take 100000, so the limit holds only if the
    // search does not walk the whole text.
    EXPECT_LT(measured, 5000) << "measures grow with the caption's length";
}

} // namespace
