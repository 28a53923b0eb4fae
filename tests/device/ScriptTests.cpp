/*
 * Gives parseScript text and checks the commands it returns, the key names it knows and its
 * message for a bad line. Each command stands on its own line; blank lines and comments yield no
 * command but still count in the line numbers. One bad line makes the whole parse give nothing,
 * even if good lines came before it, and the message goes to the caller's error string.
 */
#include "platform/device/Script.h"

#include <gtest/gtest.h>

using wince::device::parseScript;
using Kind = wince::device::ScriptCommand::Kind;
using wince::device::Key;

TEST(Script, ParsesEveryCommandWithComments) {
    std::string error;
    // The text also covers line ends: the wait line ends in CR LF and the last line has no newline
    // at all.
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
                                "screenshot out.png\n"
                                "key back\n"
                                "keydown enter\n"
                                "keyup left",
                                &error);
    ASSERT_TRUE(commands) << error;
    // Fourteen lines, less the full-line comment and the blank one, leave twelve commands.
    ASSERT_EQ(commands->size(), 12u);
    EXPECT_EQ((*commands)[0].kind, Kind::Wait);
    EXPECT_EQ((*commands)[0].milliseconds, 100);
    EXPECT_EQ((*commands)[1].x, 1);
    EXPECT_EQ((*commands)[1].y, 2);
    EXPECT_EQ((*commands)[2].x, -3);
    EXPECT_EQ((*commands)[3].kind, Kind::Release);
    EXPECT_EQ((*commands)[4].kind, Kind::Tap);
    // This drag of 500 ms names no step count and gets 20; the next one names 7 and keeps it.
    EXPECT_EQ((*commands)[5].steps, 20);
    EXPECT_EQ((*commands)[6].steps, 7);
    EXPECT_EQ((*commands)[6].toY, 40);
    EXPECT_EQ((*commands)[7].kind, Kind::Rotate);
    EXPECT_EQ((*commands)[8].file, "out.png");
    // The line in the script, counted from 1 with comment and blank lines included, so it differs
    // from the command's index of 8.
    EXPECT_EQ((*commands)[8].line, 11);
    EXPECT_EQ((*commands)[9].kind, Kind::Key);
    EXPECT_EQ((*commands)[9].key, Key::Back);
    EXPECT_EQ((*commands)[10].kind, Kind::KeyDown);
    // The script's word for this key is enter, while the enumerator is Action.
    EXPECT_EQ((*commands)[10].key, Key::Action);
    EXPECT_EQ((*commands)[11].kind, Kind::KeyUp);
    EXPECT_EQ((*commands)[11].key, Key::Left);
}

TEST(Script, NamesTheDevicesKeys) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"up", Key::Up},       {"down", Key::Down},    {"left", Key::Left},
                 {"right", Key::Right}, {"enter", Key::Action}, {"back", Key::Back}};
    for (const auto& c : cases) {
        auto commands = parseScript(std::string("key ") + c.name, nullptr);
        ASSERT_TRUE(commands) << c.name;
        EXPECT_EQ(commands->at(0).key, c.key) << c.name;
    }
}

TEST(Script, RejectsBadLinesWithTheirNumber) {
    // Messages are compared whole, so their wording is part of what is tested. A wrong argument
    // count is told apart from a bad value: "press 1" is the first, "press 1 two" the second. drag
    // takes five or six arguments, and a count of 0 steps is refused. A duration too large for its
    // range is an error rather than being cut down, and key names are case-sensitive.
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
        {"key", "line 1: wrong number of arguments for 'key'"},
        {"keydown enter back", "line 1: wrong number of arguments for 'keydown'"},
        {"key Enter", "line 1: unknown key 'Enter'"},
        {"keyup home", "line 1: unknown key 'home'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}
