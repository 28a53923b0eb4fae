#include "platform/device/Script.h"

#include <gtest/gtest.h>

using wince::device::parseScript;
using Kind = wince::device::ScriptCommand::Kind;

TEST(Script, ParsesEveryCommandWithComments) {
    std::string error;
    auto commands = parseScript("# a comment\n"
                                "wait 100\r\n"
                                "press 1 2   # trailing comment\n"
                                "move -3 4\n"
                                "release\n"
                                "\n"
                                "tap 5 6\n"
                                "drag 10 20 30 40 500\n"
                                "drag 10 20 30 40 500 7\n"
                                "rotate\n"
                                "screenshot out.png",
                                &error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 9u);
    EXPECT_EQ((*commands)[0].kind, Kind::Wait);
    EXPECT_EQ((*commands)[0].milliseconds, 100);
    EXPECT_EQ((*commands)[1].x, 1);
    EXPECT_EQ((*commands)[1].y, 2);
    EXPECT_EQ((*commands)[2].x, -3);
    EXPECT_EQ((*commands)[3].kind, Kind::Release);
    EXPECT_EQ((*commands)[4].kind, Kind::Tap);
    EXPECT_EQ((*commands)[5].steps, 20);
    EXPECT_EQ((*commands)[6].steps, 7);
    EXPECT_EQ((*commands)[6].toY, 40);
    EXPECT_EQ((*commands)[7].kind, Kind::Rotate);
    EXPECT_EQ((*commands)[8].file, "out.png");
    EXPECT_EQ((*commands)[8].line, 11);
}

TEST(Script, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 1 2", "line 1: unknown command 'jump'"},
        {"wait\n", "line 1: wrong number of arguments for 'wait'"},
        {"wait 10\nwait -5", "line 2: bad duration"},
        {"press 1", "line 1: wrong number of arguments for 'press'"},
        {"press 1 two", "line 1: bad coordinates"},
        {"tap 1 2 3", "line 1: wrong number of arguments for 'tap'"},
        {"drag 1 2 3 4 100 0", "line 1: bad step count"},
        {"drag 1 2 3 4 100 5 6", "line 1: wrong number of arguments for 'drag'"},
        {"wait 99999999999999", "line 1: bad duration"},
        {"release now", "line 1: wrong number of arguments for 'release'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}
