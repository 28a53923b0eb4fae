/*
 * Checks that event lines survive the way from formatLine through LoggedEvent::parse. Text that is
 * not one whole JSON object gives no event at all, while a number that does not fit costs only its
 * own field. A reader therefore tests the result of parse first, and then has() for a field that
 * may be absent.
 */
#include "platform/device/EventLog.h"

#include <gtest/gtest.h>

#include <string>

using wince::device::EventLog;
using wince::device::LoggedEvent;

TEST(EventLog, WritesOneObjectALineWithTheTimeAndNameFirstAndReadsItBack) {
    // The newline inside the caption is escaped, so it cannot split the record; the only real
    // newline is the one at the end.
    std::string line = EventLog::formatLine(5, "messagebox",
                                            {{"caption", std::string("a \"quote\"\n\x01")},
                                             {"type", 4},
                                             {"args", std::vector<int64_t>{8, 0}}});
    EXPECT_EQ(line, R"({"t":5,"event":"messagebox","caption":"a \"quote\"\n\u0001","type":4,)"
                    R"("args":[8,0]})"
                    "\n");
    auto event = LoggedEvent::parse(line);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->number("t"), 5);
    EXPECT_EQ(event->name(), "messagebox");
    EXPECT_EQ(event->text("caption"), "a \"quote\"\n\x01");
    EXPECT_EQ(event->number("type"), 4);
    EXPECT_EQ(event->numbers("args"), (std::vector<int64_t>{8, 0}));
    EXPECT_FALSE(event->has("missing"));
}

TEST(EventLog, TextThatIsNotUtf8StillMakesALineOfJson) {
    std::string line = EventLog::formatLine(0, "screenshot", {{"file", std::string("a\xff.png")}});
    auto event = LoggedEvent::parse(line);
    ASSERT_TRUE(event) << line;
    // The text does not come back as it was written: the single byte FF returns as the three bytes
    // EF BF BD.
    EXPECT_EQ(event->text("file"), "a\xef\xbf\xbd.png"); // U+FFFD in place of the bad byte
}

TEST(EventLog, LinesThatAreNotEventsAreRefused) {
    // Some of these are valid JSON but not objects, such as [1,2]. 1e400 is well formed but beyond
    // the range of a double, and the last text would exhaust the stack of a parser that recursed
    // without a limit.
    const std::string texts[] = {"",
                                 "{",
                                 "{\"a\":}",
                                 "[1,2]",
                                 "\"text\"",
                                 "{} x",
                                 "nul",
                                 "{\"t\":1e400}",
                                 std::string(100000, '[')};
    for (const std::string& text : texts) {
        EXPECT_FALSE(LoggedEvent::parse(text)) << text.substr(0, 20);
    }
}

TEST(EventLog, NumbersPastWhatAFieldHoldsAreLeftOut) {
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit field.
    auto event = LoggedEvent::parse(R"({"t":18446744073709551615,"event":"x","code":-7})");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->has("t")) << "not wrapped to -1";
    EXPECT_EQ(event->number("code"), -7);
}
