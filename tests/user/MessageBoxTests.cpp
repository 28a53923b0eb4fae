// Message boxes go to the device, which logs them and, headless, answers the default button.
#include "UserFixture.h"

using namespace wince::test;

// Holds the button MessageBoxW returns against the "messagebox" events it leaves in the log. The
// events add up over a test, so indexes and counts follow the order of the calls.
class MessageBoxes : public UserTest {};

TEST_F(MessageBoxes, IsLoggedAndAnsweredWithTheDefaultButton) {
    HWND owner = createFullScreen();
    // The MB_DEFBUTTON flag picks the answer: the second of Yes and No is IDNO, the third of Yes,
    // No and Cancel is IDCANCEL. Without a flag the first button counts, hence IDRETRY.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxW(owner, u"Turn off?", u"Haltora", c.type), c.answer) << c.type;
    }
    auto boxes = test.events("messagebox");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text("caption"), "Haltora");
    EXPECT_EQ(boxes[0].text("text"), "Turn off?");
    EXPECT_EQ(boxes[1].number("type"), MB_YESNO | MB_DEFBUTTON2);
}

TEST_F(MessageBoxes, NeedsNoOwnerButRefusesABadOne) {
    EXPECT_EQ(MessageBoxW(nullptr, u"text", nullptr, MB_OK), IDOK);
    // A null caption is replaced by "Error".
    EXPECT_EQ(test.events("messagebox").at(0).text("caption"), "Error");

    HWND dead = createFullScreen();
    DestroyWindow(dead);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MessageBoxW(dead, u"text", u"caption", MB_OK), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    // The one event is the ownerless box from above.
    EXPECT_EQ(test.events("messagebox").size(), 1u) << "no box for a bad owner";
}
