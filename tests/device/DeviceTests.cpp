/*
 * Drives a test device on a simulated clock: the tests queue script steps, call waitForEvents, and
 * then check the clock, the input a sink received, the logged events or the pixels shown.
 * waitForEvents moves the time by jumps, so expected times are exact and can be worked out by
 * adding up the waits. It returns true while the run goes on and false once the idle deadline has
 * passed, which is what ends the loops. Script and sink are set before those loops, because input
 * is delivered from inside the waits.
 */
#include "platform/device/TestDevice.h"
#include "platform/base/PngCodec.h"

#include <gtest/gtest.h>
#include <winuser.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace wince;
using wince::test::TestDevice;

namespace {

class NullSink final : public device::InputSink {
public:
    void touch(device::Touch, int x, int y) override { touches.push_back({x, y}); }
    void key(device::Key key, device::KeyChange change) override {
        // The time comes from the current device, not from the caller, so keys can be recorded
        // only while a device exists.
        keys.push_back({device::Device::current()->now(), key, change});
    }
    void screenRotated() override { ++rotations; }
    void closeRequested() override {}
    std::vector<std::pair<int, int>> touches;
    struct KeyEvent {
        uint32_t time;
        device::Key key;
        device::KeyChange change;
        // Lets a test compare whole vectors at once: order, time, key and change must all match.
        bool operator==(const KeyEvent&) const = default;
    };
    std::vector<KeyEvent> keys;
    int rotations = 0;
};

} // namespace

TEST(Device, JumpsToTheNextTimerWhileTheScriptWaits) {
    TestDevice test;
    test.script().wait(100);
    auto& device = test.device();
    EXPECT_TRUE(device.waitForEvents(30)); // starts the wait
    // The script still has most of its 100 ms to go, so the timeout of 30 comes first and the
    // clock stops there. The next wait has no timeout and runs on to 100.
    EXPECT_TRUE(device.waitForEvents(30));
    EXPECT_EQ(device.now(), 30u);
    EXPECT_TRUE(device.waitForEvents(std::nullopt));
    EXPECT_EQ(device.now(), 100u);
}

TEST(Device, EndsTheRunTenSecondsAfterTheScript) {
    TestDevice test;
    test.script().wait(50);
    auto& device = test.device();
    // The script is over at 50 and nothing else is pending, so the loop ends at 50 + 10000 =
    // 10050, the time the idle-end event carries.
    while (device.waitForEvents(std::nullopt)) {
    }
    EXPECT_EQ(device.now(), 50u + device::idleEndTimeout);
    auto ends = test.events("idle-end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].number("t"), 10050);
}

TEST(Device, TellsItsWatcherOnceWhenTheProgramFirstFallsIdle) {
    int pipe[2];
    // Non-blocking, so that reading the still empty pipe gives -1 at once instead of hanging the
    // test.
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    wince::test::TestDeviceOptions options;
    options.firstFrameDescriptor = pipe[1]; // the device's to close
    TestDevice test(options);
    test.script().wait(100);
    char byte = 0;
    EXPECT_EQ(read(pipe[0], &byte, 1), -1) << "nothing is told before the program idles";
    EXPECT_TRUE(test.device().waitForEvents(std::nullopt));
    EXPECT_EQ(read(pipe[0], &byte, 1), 1);
    EXPECT_TRUE(test.device().waitForEvents(std::nullopt));
    // A read of 0 is end of file, which a pipe gives only when no write end is open. With the
    // device's end still open, the empty pipe would give -1 instead.
    EXPECT_EQ(read(pipe[0], &byte, 1), 0) << "told once, then the descriptor is closed";
    close(pipe[0]);
}

TEST(Device, TimersDueBeforeTheIdleDeadlineStillRun) {
    TestDevice test;
    auto& device = test.device();
    // Without a script the idle deadline counts from 0 and falls at 10000. A timeout at 9999 comes
    // 1 ms before it and is served; one at 10001 is cut off at 10000 and ends the run.
    EXPECT_TRUE(device.waitForEvents(9999));
    EXPECT_EQ(device.now(), 9999u);
    EXPECT_FALSE(device.waitForEvents(10001));
    EXPECT_EQ(device.now(), 10000u);
}

TEST(Device, DeliversScriptedTouchesToTheWindowManager) {
    TestDevice test;
    NullSink sink;
    test.device().setInputSink(&sink);
    test.script().tap(10, 20).rotate();
    while (test.device().waitForEvents(std::nullopt)) {
    }
    // A tap arrives as a press and a release at the same point. The sink drops the kind of touch,
    // so the count of two is what shows that both came.
    ASSERT_EQ(sink.touches.size(), 2u);
    EXPECT_EQ(sink.touches[1], std::make_pair(10, 20));
    EXPECT_EQ(sink.rotations, 1);
    EXPECT_EQ(test.device().screen().width(), 640);
}

// One scripted key sequence with the exact events it must deliver. The script is a function
// because the builder it fills belongs to a device that the test creates later.
struct KeyCase {
    // Also used as the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(test::ScriptBuilder&)> script;
    std::vector<NullSink::KeyEvent> delivered;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it, the parameter would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DeviceKeys, RepeatWhileHeld) {
    TestDevice test;
    NullSink sink;
    test.device().setInputSink(&sink);
    // The case's function takes the builder by non-const reference, so it is given a named one.
    auto script = test.script();
    GetParam().script(script);
    // Runs on to the idle end rather than stopping at the last expected event, so a stray repeat
    // after a release would show up as an extra entry.
    while (test.device().waitForEvents(std::nullopt)) {
    }
    EXPECT_EQ(sink.keys, GetParam().delivered);
}

using device::Key;
using Change = device::KeyChange;

INSTANTIATE_TEST_SUITE_P(
    Scripted, DeviceKeys,
    ::testing::Values(
        // Half a second after it went down, then every 50 ms; a second key pressed meanwhile
        // takes the repeat over, and the first one's release does not stop it.
        KeyCase{"TheKeyPressedLastRepeats",
                [](auto& s) {
                    // Down is pressed at 620, which ends the repeats of Action and puts the next
                    // repeat at 620 + 500 = 1120. Action's release at 620 + 20 = 640 leaves that
                    // time alone. Down is released at 640 + 490 = 1130, before a further repeat at
                    // 1170. The second release of Down delivers nothing, and the last wait leaves
                    // room for a repeat that must not come.
                    s.keyDown(Key::Action).wait(620).keyDown(Key::Down).wait(20);
                    s.keyUp(Key::Action).wait(490).keyUp(Key::Down).keyUp(Key::Down).wait(1000);
                },
                {{0, Key::Action, Change::Press},
                 {500, Key::Action, Change::Repeat},
                 {550, Key::Action, Change::Repeat},
                 {600, Key::Action, Change::Repeat},
                 {620, Key::Down, Change::Press},
                 {640, Key::Action, Change::Release},
                 {1120, Key::Down, Change::Repeat},
                 {1130, Key::Down, Change::Release}}},
        // The script presses a key that is already down: the device reports it as a repeat.
        KeyCase{"APressOfAHeldKeyIsARepeat",
                [](auto& s) { s.keyDown(Key::Up).wait(100).keyDown(Key::Up).keyUp(Key::Up); },
                {{0, Key::Up, Change::Press},
                 {100, Key::Up, Change::Repeat},
                 {100, Key::Up, Change::Release}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Device, HeadlessMessageBoxesTakeTheDefaultButtonAndAreLogged) {
    TestDevice test;
    struct Case {
        unsigned type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, IDOK},      {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},    {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first is the default
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test.device().messageBox(u"Text \u00e9", u"Caption", c.type), c.answer);
    }
    auto boxes = test.events("messagebox");
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text("caption"), "Caption");
    // The é, U+00E9, is logged as UTF-8, the two bytes C3 A9.
    EXPECT_EQ(boxes[0].text("text"), "Text \xC3\xA9");
    // MB_OK is zero, so the logged type equals the icon flag alone.
    EXPECT_EQ(boxes[0].number("type"), MB_ICONWARNING);
}

TEST(Device, ScreenshotsShowOverlaysAboveTheFramebuffer) {
    TestDevice test(test::TestDeviceOptions{
        .width = 8, .height = 4, .home = [](int x, int) { return x < 4 ? 0xFF0000u : 0x0000FFu; }});
    uint16_t grey[2 * 3] = {0xA514, 0xA514, 0xA514, 0xA514, 0xA514, 0xA514};
    // The 2 x 3 overlay sits at column 6, row 1 and fills the bottom right corner, leaving row 0
    // above it blue.
    device::Overlay overlay{grey, 2, 3, 2, 0, 0, 2, 3, 6, 1, 8, 4, true};
    test.device().screen().addOverlay(&overlay);

    auto file = test.root().parent_path() / "shot.png";
    ASSERT_TRUE(test.saveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    png::DecodedImage image;
    ASSERT_TRUE(png::decodePng(png.data(), png.size(), image, nullptr));
    ASSERT_EQ(image.width, 8u);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);         // red framebuffer
    EXPECT_EQ(image.pixels[5], 0xFF0000FFu);         // blue framebuffer
    // 0xA514 holds red 20, green 40 and blue 20. Widening repeats the top bits at the bottom: 20
    // becomes 160 + 5 = 0xA5 and 40 becomes 160 + 2 = 0xA2.
    EXPECT_EQ(image.pixels[8 + 6], 0xFFA5A2A5u);     // grey overlay, 5-6-5 widened
    EXPECT_EQ(image.pixels[0 * 8 + 6], 0xFF0000FFu); // above the overlay's top
    // Changed on the test's own object after it was added: the screen follows the pointer and
    // keeps no copy, so the overlay has to outlive its use there.
    overlay.shown = false;
    EXPECT_EQ(test.shownPixel(6, 1), 0x0000FFu);
}
