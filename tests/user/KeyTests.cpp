// The device's hardware keys: key messages for the window with the focus, with the key data of
// lParam as the platform documents it, and the characters TranslateMessage makes of them.
#include "UserFixture.h"

#include <gmock/gmock.h>

using namespace wince::test;
using wince::device::Key;

namespace {

// Scripts presses of the device's keys, runs a program's message loop over them and compares the
// fetched key messages whole, down to lParam and time. keyMessagesOfTheRun drains the loop into a
// list of records, whose equality and stream operators let the matchers compare and print them.
// The script has to be filled before that loop starts, since the loop ends with the run. The last
// test skips the loop and hands TranslateMessage messages built by hand.
struct KeyMessage {
    HWND hwnd;
    std::string message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    bool operator==(const KeyMessage&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyMessage& msg) {
    return out << msg.message << " " << std::hex << msg.wParam << " " << msg.lParam << std::dec
               << " at " << msg.time;
}

// The loop of a program: translate, then dispatch; the key messages fetched, until the run ends.
std::vector<KeyMessage> keyMessagesOfTheRun() {
    std::vector<KeyMessage> fetched;
    MSG msg;
    // Stops on WM_QUIT, where GetMessageW returns 0, and also on an error, where it returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Recorded before the translation, so the WM_CHAR that TranslateMessage makes is a later
        // fetch of its own, behind its WM_KEYDOWN.
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) {
            fetched.push_back(
                {msg.hwnd, messageName(msg.message), msg.wParam, msg.lParam, msg.time});
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return fetched;
}

// Repeat count 1; bit 30 the key was down before, bit 31 it is going up.
constexpr LPARAM pressed = 0x00000001;
constexpr LPARAM repeated = 0x40000001;
constexpr LPARAM released = 0xC0000001;

} // namespace

class Keys : public UserTest {};

TEST_F(Keys, AHeldKeyRepeatsWithThePreviousStateBitAndGivesACharacterEachTime) {
    HWND page = createFullScreen();
    ShowWindow(page, SW_SHOW);
    ASSERT_EQ(GetFocus(), page);
    // The first repeat comes after 500 ms and the next one 50 ms later, so holding for 560 ms
    // gives key downs at 0, 500 and 550; another step of 50 would fall at 600, after the release.
    test.script().keyDown(Key::Action).wait(560).keyUp(Key::Action);
    EXPECT_THAT(keyMessagesOfTheRun(),
                ::testing::ElementsAre(KeyMessage{page, "WM_KEYDOWN", VK_RETURN, pressed, 0},
                                       KeyMessage{page, "WM_CHAR", 0x0D, pressed, 0},
                                       KeyMessage{page, "WM_KEYDOWN", VK_RETURN, repeated, 500},
                                       KeyMessage{page, "WM_CHAR", 0x0D, repeated, 500},
                                       KeyMessage{page, "WM_KEYDOWN", VK_RETURN, repeated, 550},
                                       KeyMessage{page, "WM_CHAR", 0x0D, repeated, 550},
                                       KeyMessage{page, "WM_KEYUP", VK_RETURN, released, 560}));
    EXPECT_EQ(received(page, WM_CHAR).size(), 3u) << "the characters reach the window too";
}

TEST_F(Keys, EachKeyHasTheVirtualKeyOfAWindowsMobileDevice) {
    HWND page = createFullScreen();
    ShowWindow(page, SW_SHOW);
    struct Case {
        Key key;
        WPARAM virtualKey;
        WPARAM character; // 0: none
    } cases[] = {
        {Key::Up, VK_UP, 0},       {Key::Down, VK_DOWN, 0},        {Key::Left, VK_LEFT, 0},
        {Key::Right, VK_RIGHT, 0}, {Key::Action, VK_RETURN, 0x0D}, {Key::Back, VK_ESCAPE, 0x1B},
    };
    for (const Case& c : cases) {
        test.script().key(c.key);
    }
    std::vector<KeyMessage> expected;
    DWORD time = 0;
    for (const Case& c : cases) {
        expected.push_back({page, "WM_KEYDOWN", c.virtualKey, pressed, time});
        if (c.character) {
            expected.push_back({page, "WM_CHAR", c.character, pressed, time});
        }
        // A scripted key is held for 50 ms and the next goes down at the moment it is released: Up
        // lasts from 0 to 50, Down from 50 to 100.
        expected.push_back({page, "WM_KEYUP", c.virtualKey, released, time + 50});
        time += 50;
    }
    EXPECT_EQ(keyMessagesOfTheRun(), expected);
}

// Keys follow the focus, not the finger nor the window in front; without a focus they are lost.
TEST_F(Keys, GoToTheWindowWithTheFocusOnly) {
    HWND page = createFullScreen();
    HWND field = create({10, 10, 100, 40}, WS_CHILD | WS_VISIBLE, 0, page);
    HWND box = create({200, 200, 300, 300});
    ShowWindow(page, SW_SHOW);
    SetFocus(field);
    // SW_SHOWNA shows the box without activating it, so the focus stays with the field, while the
    // tap at 250, 250 lands inside the box.
    ShowWindow(box, SW_SHOWNA);
    test.script().tap(250, 250).key(Key::Down).call([] { SetFocus(nullptr); }).key(Key::Up);
    auto fetched = keyMessagesOfTheRun();
    // The down and the up of Key::Down. Arrow keys make no WM_CHAR, and Key::Up comes after the
    // focus was cleared.
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].hwnd, field);
    EXPECT_EQ(fetched[1].hwnd, field);
    EXPECT_TRUE(received(box, WM_KEYDOWN).empty());
}

TEST_F(Keys, TranslateMessageMakesCharactersOfKeyDownsOnly) {
    HWND page = createFullScreen();
    struct Case {
        UINT message;
        WPARAM virtualKey;
        // The return value does not tell whether a character was made: VK_LEFT and the key up give
        // TRUE without a WM_CHAR.
        BOOL translated;
        bool character;
    } cases[] = {
        {WM_KEYDOWN, VK_BACK, TRUE, true},
        {WM_KEYDOWN, VK_LEFT, TRUE, false},
        {WM_KEYUP, VK_RETURN, TRUE, false},
        {WM_LBUTTONDOWN, VK_RETURN, FALSE, false},
    };
    for (const Case& c : cases) {
        MSG msg{page, c.message, c.virtualKey, pressed, 0, {0, 0}};
        EXPECT_EQ(TranslateMessage(&msg), c.translated) << messageName(c.message);
        MSG character;
        // PM_REMOVE takes the character out, so that no case finds the WM_CHAR of an earlier one.
        EXPECT_EQ(bool(PeekMessageW(&character, page, WM_CHAR, WM_CHAR, PM_REMOVE)), c.character)
            << messageName(c.message) << " " << c.virtualKey;
    }
    EXPECT_FALSE(TranslateMessage(nullptr));
}
