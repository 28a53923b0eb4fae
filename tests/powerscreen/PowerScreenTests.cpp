/*
 * Drives the power page on a simulated device and reads the effects from the device's log, the
 * message queue and the elements on the page. The order is fixed: create the device, install the
 * resources, then build and start the page, which fills the shared toolkit.elements that elementOf
 * searches. Most tests call start and handleEvent directly, while the timeout tests let
 * runMessageLoop run the page against the device's clock.
 */
#include "PowerEvents.h"

#include "platform/device/TestDevice.h"
#include "powerscreen/PowerScreen.h"
#include "shell/ToolkitState.h"
#include "tests/resources/SkinFixture.h"
#include "widgets/MyItem.h"
#include "widgets/MyLabel.h"
#include "widgets/MyPanel.h"
#include "widgets/MySlider.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using wince::test::TestDevice;

namespace {

// Gives the first element that matches in both id and kind, or null. The kind check is what makes
// the static_casts to the widget types in these tests valid.
Element* elementOf(int id, ElementKind kind) {
    for (Element* element : toolkit.elements) {
        if (element->id == id && element->kind == kind) {
            return element;
        }
    }
    return nullptr;
}

MyLabel* label(int id) {
    return static_cast<MyLabel*>(elementOf(id, ElementKind::label));
}

// Takes every message waiting in the queue; true when one of them was WM_QUIT.
bool quitRequested() {
    MSG msg;
    bool quit = false;
    // PeekMessageW returns at once when the queue is empty and hands out WM_QUIT like any other
    // message, so the loop also takes what follows it.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || msg.message == WM_QUIT;
    }
    return quit;
}

class PowerScreenPage : public testing::Test {
protected:
    explicit PowerScreenPage(int width = 480, int height = 640)
        : device(fixture::screen(width, height)) {
        fixture::installResources(device);
        screen = std::make_unique<PowerScreen>(GetModuleHandleW(nullptr));
        screen->start();
        quitRequested(); // drop the start command
    }

    // Declared before the page, so it is destroyed after it and the page never outlives its
    // device.
    TestDevice device;
    std::unique_ptr<PowerScreen> screen;
};

struct EventCase {
    const char* name;
    int sourceId;
    ElementKind kind;
    int type;
    // An empty list means one event with no value set.
    std::vector<int> values; // set on the slider, one event each
    std::vector<std::string> requests;
    bool quits;
    bool captionVisible; // of the source's row, or of the first row
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) {
    return out << c.name;
}

// The same two requests that turning off makes on a device without the vendor's library.
const std::vector<std::string> turnOff = {"shell-power-off 8 0", "power 0x00020000 0x1000"};

// The rows sit on both sides of each limit: 98 requests nothing and 99 does, 10 hides the caption
// and 9 brings it back. Cancelling and tapping the button quit with an empty request list.
const EventCase eventCases[] = {
    {"NinetyNineTurnsOff", 1, ElementKind::slider, valueEvent, {99}, turnOff, true, false},
    {"NinetyEightDoesNothingButHide", 1, ElementKind::slider, valueEvent, {98}, {}, false, false},
    {"HundredRestarts",
     11,
     ElementKind::slider,
     valueEvent,
     {100},
     {"power 0x00800000 0x1000"},
     true,
     false},
    {"NinetyNineSleeps",
     21,
     ElementKind::slider,
     valueEvent,
     {99},
     {"power 0x00100000 0x1000"},
     true,
     false},
    {"TenHidesTheCaption", 11, ElementKind::slider, valueEvent, {10}, {}, false, false},
    {"NineShowsItAgain", 11, ElementKind::slider, valueEvent, {10, 9}, {}, false, true},
    {"ValueEventFromTheButtonDoesNothing", 30, ElementKind::item, valueEvent, {}, {}, false, true},
    {"TapOnTheButtonQuitsWithoutPower", 30, ElementKind::item, tapEvent, {}, {}, true, true},
    {"TapOnACaptionDoesNothing", 0, ElementKind::label, tapEvent, {}, {}, false, true},
    {"CancelledPageQuitsWithoutPower", 100, ElementKind::section, cancelEvent, {}, {}, true, true},
};

// PowerScreenPage is already a testing::Test, so only the parameter interface is added. Each case
// gets a newly started page.
class PowerScreenEvent : public PowerScreenPage, public testing::WithParamInterface<EventCase> {};

// A row's caption has the id one below its slider: 11 gives 10, 21 gives 20 and 1 gives 0. Sources
// outside the rows, such as the button 30, also give 0, the first row's caption.
int captionOf(int sourceId) {
    return sourceId == 11 ? 10 : sourceId == 21 ? 20 : 0;
}

} // namespace

TEST_P(PowerScreenEvent, ActsOnlyAtItsThresholds) {
    const EventCase& c = GetParam();
    Element* source = elementOf(c.sourceId, c.kind);
    ASSERT_NE(source, nullptr);
    // Events from sources without a value, such as a tap or a cancel, are sent once as they are.
    if (c.values.empty()) {
        screen->handleEvent(source, c.type);
    }
    for (int value : c.values) {
        // handleEvent is given only the source and the event type, so the value must already be on
        // the slider. With {10, 9} the first event hides the caption and the second shows it
        // again.
        static_cast<MySlider*>(source)->value = value;
        screen->handleEvent(source, c.type);
    }
    EXPECT_EQ(powerRequests(device), c.requests);
    // This empties the queue, so it can be asked only once per event sequence.
    EXPECT_EQ(quitRequested(), c.quits);
    EXPECT_EQ(label(captionOf(c.sourceId))->visible, c.captionVisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerScreenEvent, testing::ValuesIn(eventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerScreenPage, ShowsTheBuiltInCaptionsWithoutALanguageFile) {
    EXPECT_EQ(label(0)->text, u"Slide to turn off");
    EXPECT_EQ(label(10)->text, u"Slide to restart");
    EXPECT_EQ(label(20)->text, u"Slide to sleep");
    auto* button = static_cast<MyItem*>(elementOf(30, ElementKind::item));
    ASSERT_NE(button, nullptr);
    // The button's text lives in a separate caption object, so the pointer is checked before it is
    // followed.
    ASSERT_NE(button->caption, nullptr);
    EXPECT_EQ(button->caption->text, u"Cancel");
}

TEST_F(PowerScreenPage, ColoursAndCentresTheButton) {
    auto* button = static_cast<MyItem*>(elementOf(30, ElementKind::item));
    ASSERT_NE(button, nullptr);
    int width = button->bounds.right - button->bounds.left;
    // 480 is the fixture's default screen width; a button 200 wide would start at (480 - 200) / 2
    // = 140.
    EXPECT_EQ(button->bounds.left, (480 - width) / 2);
    EXPECT_EQ(button->normalTextColor, RGB(221, 221, 221));
    EXPECT_EQ(button->pressedBackColor, RGB(112, 116, 232));
    EXPECT_TRUE(button->centered);
}

namespace {

struct LayoutCase {
    int width, height;
    int rowHeight; // in skin geometry
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.width << "x" << c.height;
}

class PowerScreenLayout : public testing::TestWithParam<LayoutCase> {};

} // namespace

// The button sits a third of a row below the panel, so its offset shows the row height chosen.
TEST_P(PowerScreenLayout, ChoosesTheRowHeightByTheScreenHeight) {
    const LayoutCase& c = GetParam();
    TestDevice device(fixture::screen(c.width, c.height));
    fixture::installResources(device);
    PowerScreen screen(GetModuleHandleW(nullptr));
    screen.start();
    auto* button = elementOf(30, ElementKind::item);
    ASSERT_NE(button, nullptr);
    // The third is taken in whole numbers before scaling, so a row height of 100 gives 33, 90
    // gives 30 and 75 gives 25. The scaled offset is then cut to a whole pixel.
    EXPECT_EQ(button->bounds.top, int(c.rowHeight / 3 * toolkit.scaleFactor));
}

// The row height does not simply grow with the screen: 400 gives 100 but 480 gives 90, and only
// the 320 case gets 75.
INSTANTIATE_TEST_SUITE_P(Screens, PowerScreenLayout,
                         testing::Values(LayoutCase{480, 480, 90}, LayoutCase{480, 640, 100},
                                         LayoutCase{480, 800, 100}, LayoutCase{480, 400, 100},
                                         LayoutCase{480, 320, 75}));

namespace {

struct ScreenSize {
    int width, height;
};

std::ostream& operator<<(std::ostream& out, const ScreenSize& size) {
    return out << size.width << "x" << size.height;
}

class ShrunkSkinLayout : public testing::TestWithParam<ScreenSize> {};

} // namespace

// Where the skin was shrunk, the same gap lies above the first track, between the tracks and
// above the button; what is left below the button is that gap and the division's remainder.
TEST_P(ShrunkSkinLayout, SharesTheHeightUnderTheTitleBarEvenly) {
    TestDevice device(fixture::screen(GetParam().width, GetParam().height));
    fixture::installResources(device);
    PowerScreen screen(GetModuleHandleW(nullptr));
    screen.start();
    auto* panel = static_cast<MyPanel*>(elementOf(-1, ElementKind::panel));
    auto* button = elementOf(30, ElementKind::item);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(button, nullptr);
    // The panel's top counts from the top of the client area, so it is the gap above the first
    // track.
    int gap = panel->bounds.top;
    EXPECT_GT(gap, 0);
    // The tracks' rows are the even entries, so the loop steps over the rows between them, and row
    // / 2 numbers the tracks.
    for (size_t row = 0; row < panel->rowHeights.size(); row += 2) {
        EXPECT_EQ(panel->rowHeights[row], toolkit.sliderHeight + gap) << "row " << row / 2;
    }
    // The button's position counts from the panel's lower edge. It is 0 because the last track's
    // row already contains the gap beneath it.
    EXPECT_EQ(button->bounds.top, 0);
    // Adds up the three offsets, each measured from the end of the one before, to find the
    // button's lower edge in the client area.
    int below = toolkit.clientRect.bottom -
                (toolkit.clientRect.top + panel->bounds.bottom + button->bounds.bottom);
    EXPECT_GE(below, gap);
    // Five gaps share the height: one above the tracks, one under each of the three tracks and one
    // below the button. Dividing by five leaves a remainder of at most 4.
    EXPECT_LT(below, gap + 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShrunkSkinLayout,
                         testing::Values(ScreenSize{240, 320}, ScreenSize{320, 240},
                                         ScreenSize{160, 160}, ScreenSize{400, 240}));


namespace {

struct TimeoutCase {
    const char* name;
    std::optional<DWORD> type; // none: no value
    // The raw bytes of the value, so a case can store a length that does not fit its type.
    std::string data;
    bool endsAtThreeSeconds;
};

class PowerScreenTimeout : public testing::TestWithParam<TimeoutCase> {};

} // namespace

// The page ends after TimeoutSeconds of no touch and no key, only when that is a REG_DWORD
// other than 0. A number of seconds whose milliseconds pass 32 bits does not wrap round to a
// short time.
TEST_P(PowerScreenTimeout, EndsThePageOnlyForATimeGivenAsADword) {
    const TimeoutCase& c = GetParam();
    TestDevice device(fixture::screen(480, 640));
    fixture::installResources(device);
    // The value has to be stored before the page is built. Without a type nothing is stored at
    // all.
    if (c.type) {
        fixture::storeSetting(u"TimeoutSeconds", *c.type, c.data);
    }
    // The wait is longer than three seconds, so a working timeout ends the page while the script
    // is still waiting.
    device.script().wait(5000);
    {
        // start is not called here: the loop handles the queued start command that PowerScreenPage
        // drops. The block destroys the page before the log is read.
        PowerScreen screen(GetModuleHandleW(nullptr));
        runMessageLoop();
    }
    // Without a timeout the clock runs on to 15000 and the device logs one idle-end; with it the
    // page is gone at 3000 and no idle-end appears.
    EXPECT_EQ(device.now(), c.endsAtThreeSeconds ? 3000u : 15000u);
    EXPECT_EQ(device.events("idle-end").size(), c.endsAtThreeSeconds ? 0u : 1u);
    EXPECT_EQ(powerRequests(device), std::vector<std::string>{});
}

// 4294968 seconds are 4294968000 milliseconds, which would wrap to 704 in 32 bits and end the page
// almost at once. "AsText" holds four bytes, as many as a REG_DWORD, so only its type rules it
// out, while "TooShort" has the right type but two bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, PowerScreenTimeout,
    testing::Values(TimeoutCase{"Missing", std::nullopt, "", false},
                    TimeoutCase{"ThreeSeconds", REG_DWORD, fixture::dwordBytes(3), true},
                    TimeoutCase{"Zero", REG_DWORD, fixture::dwordBytes(0), false},
                    TimeoutCase{"BeyondThirtyTwoBitsOfMilliseconds", REG_DWORD,
                                fixture::dwordBytes(4294968), false},
                    TimeoutCase{"AsText", REG_SZ, std::string("3\0\0\0", 4), false},
                    TimeoutCase{"AsBinary", REG_BINARY, fixture::dwordBytes(3), false},
                    TimeoutCase{"TooShort", REG_DWORD, std::string("\3\0", 2), false}),
    [](const auto& info) { return std::string(info.param.name); });
