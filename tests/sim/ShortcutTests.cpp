// The device's shortcut format: a character count, '#', then the command.
#include "sim/Shortcut.h"

#include <gtest/gtest.h>

namespace {

using wmsim::formatShortcut;
using wmsim::parseShortcut;

// The path has 28 characters and the two quotes make 30. The quotes are written even though this
// path has no space.
TEST(Shortcut, StockPowerShortcutCountsTheQuotes) {
    EXPECT_EQ(formatShortcut(u"\\Windows\\PowerOffWarning.exe"),
              "30#\"\\Windows\\PowerOffWarning.exe\"");
}

// Quotes are counted but stripped from the target, and a line end after the command is not
// counted: the 34 characters of the Haltora path plus two quotes give 36. Without quotes the first
// space ends the target, while inside them "a b" stays whole.
TEST(Shortcut, ReadsTargetAndArguments) {
    struct Case {
        const char* text;
        std::u16string target, arguments;
    } cases[] = {
        {"30#\"\\Windows\\PowerOffWarning.exe\"", u"\\Windows\\PowerOffWarning.exe", u""},
        {"21#\\Windows\\solitare.exe", u"\\Windows\\solitare.exe", u""},
        {"27#\\Windows\\iexplore.exe -home", u"\\Windows\\iexplore.exe", u"-home"},
        {"36#\"\\Program Files\\Haltora\\Haltora.exe\"\r\n",
         u"\\Program Files\\Haltora\\Haltora.exe", u""},
        {"22#\"\\Program Files\\a b\" x", u"\\Program Files\\a b", u"x"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto shortcut = parseShortcut(c.text, &error);
        // Must be fatal, since the next lines read through the result.
        ASSERT_TRUE(shortcut) << c.text << ": " << error;
        EXPECT_EQ(shortcut->target, c.target) << c.text;
        EXPECT_EQ(shortcut->arguments, c.arguments) << c.text;
    }
}

// A count that is too small is refused just like one that is too large. The last three rows have
// correct counts, 15, 5 and 2, so that the checks on the quote and the path are reached.
TEST(Shortcut, RefusesMalformedText) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "character count"},
        {"\"\\Windows\\x.exe\"", "character count"},
        {"#\\Windows\\x.exe", "character count"},
        {"1x#\\Windows\\x.exe", "character count"},
        {"-14#\\Windows\\x.exe", "character count"},
        {"99#\\Windows\\x.exe", "announces 99 characters but holds 14"},
        {"13#\\Windows\\x.exe", "announces 13"},
        {"15#\"\\Windows\\x.exe", "quote is not closed"},
        {"5#x.exe", "not a full device path"},
        {"2#\"\"", "not a full device path"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseShortcut(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace
