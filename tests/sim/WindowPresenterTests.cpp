// The window presenter under SDL's dummy video driver: what the window shows is read back
// from its surface, and input is fed in as SDL events.
#include "platform/device/Presenter.h"
#include "platform/device/TestDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

using wince::device::Key;
using wince::device::KeyChange;
using wince::device::Overlay;
using wince::device::Presenter;
using wince::device::Touch;
using wince::test::TestDevice;

// One touch as the sink received it, in device screen pixels rather than window pixels. The
// comparison lets whole vectors be checked at once, order included.
struct RecordedTouch {
    Touch touch;
    int x, y;
    bool operator==(const RecordedTouch& other) const {
        return std::tie(touch, x, y) == std::tie(other.touch, other.x, other.y);
    }
};

// Stands in for the device's input handling and keeps calls in the order of their arrival. Touches
// and keys go to separate lists, so their order relative to each other is not kept.
class RecordingSink : public wince::device::InputSink {
public:
    void touch(Touch touch, int x, int y) override { touches.push_back({touch, x, y}); }
    void key(Key key, KeyChange change) override { keys.push_back({key, change}); }
    void screenRotated() override { ++rotations; }
    void closeRequested() override { ++closes; }

    std::vector<RecordedTouch> touches;
    std::vector<std::pair<Key, KeyChange>> keys;
    int rotations = 0;
    int closes = 0;
};

class WindowPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the presenter is loaded, because SDL picks its video driver when
        // video is initialised.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        device_ = std::make_unique<TestDevice>(
            wince::test::TestDeviceOptions{.width = 240, .height = 320, .dpi = 96});
        std::string error;
        presenter_ = wince::device::loadWindowPresenter(device_->device().screen(), &error);
        ASSERT_NE(presenter_, nullptr) << error;
        device_->device().setInputSink(&sink_);
    }

    // Runs before the members are destroyed. sink_ is declared last and so goes first, and the
    // device must not keep a pointer to it. presenter_ goes next, before the device whose screen
    // it was loaded with.
    void TearDown() override { device_->device().setInputSink(nullptr); }

    wince::device::Screen& screen() { return device_->device().screen(); }

    // The test has no handle to the window, so it tries the low numbers, which SDL gives out from
    // 1 upward, and takes the first that exists. This relies on a single open window.
    static SDL_Window* window() {
        for (Uint32 id = 1; id < 64; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                return window;
            }
        }
        return nullptr;
    }

    // What the window shows at window pixel (x, y), as 0xRRGGBB.
    static uint32_t shownAt(int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        // pitch is the length of a row in bytes and may include padding, so it cannot be replaced
        // by width times pixel size.
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        Uint32 pixel = 0;
        // Copies just the bytes of one pixel, whatever its size or alignment. The zeroed target
        // keeps the unused bytes clean, and SDL_GetRGB then hides the surface's channel order.
        memcpy(&pixel, row + size_t(x) * surface->format->BytesPerPixel,
               surface->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }

    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error. Queued events wait until drain() hands them to the presenter.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    // A timeout of 0 handles what is already queued without waiting. One call takes in the whole
    // sequence a test has pushed.
    bool drain() { return presenter_->waitForInput(0, sink_, screen()); }

    std::unique_ptr<TestDevice> device_;
    std::unique_ptr<Presenter> presenter_;
    RecordingSink sink_;
};

TEST_F(WindowPresenterTest, ShowsTheDoubledScreenWithTheOverlayAboveIt) {
    std::fill_n(screen().pixels(), screen().width() * screen().height(),
                wince::device::packRgb565(0, 0, 255));
    std::vector<uint16_t> red(6 * 20, wince::device::packRgb565(255, 0, 0));
    // Covers columns 230 to 235 and rows 100 to 119 of the screen, with the right and bottom edges
    // excluded. Doubled, that is window pixels 460 to 471 by 200 to 239.
    Overlay overlay{red.data(), 6, 20, 6, 0, 0, 6, 20, 230, 100, 236, 120, true};
    screen().addOverlay(&overlay);
    presenter_->present(screen());
    // The overlay is a local object that the screen was given by address, so it is taken off
    // before it goes out of scope. The window keeps what was presented.
    screen().removeOverlay(&overlay);

    int width = 0, height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
    // Tests the outermost red pixels and their blue neighbours just beyond each edge. Pure red and
    // blue survive the 16-bit format exactly, so no tolerance is needed.
    struct Case {
        int x, y;
        uint32_t expected;
    } cases[] = {
        {0, 0, 0x0000FF},     {479, 639, 0x0000FF}, {460, 200, 0xFF0000}, {471, 239, 0xFF0000},
        {459, 200, 0x0000FF}, {472, 239, 0x0000FF}, {465, 199, 0x0000FF}, {465, 240, 0x0000FF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownAt(c.x, c.y), c.expected) << "at window pixel " << c.x << "," << c.y;
    }
}

// Window positions are halved and rounded down, so 101,201 becomes 50,100. Positions outside are
// held at the edge: -30 gives 0, and 900 gives 450, which is cut to 319. The motions before the
// press and after the release leave no trace.
TEST_F(WindowPresenterTest, MouseBecomesTouchInScreenPixelsOnlyWhileTheButtonIsDown) {
    push(mouseMotion(10, 10));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 101, 201));
    push(mouseMotion(121, 241));
    push(mouseMotion(-30, 900)); // dragged out of the window
    push(mouseButton(SDL_MOUSEBUTTONUP, 479, 639));
    push(mouseMotion(50, 50));
    EXPECT_TRUE(drain());

    std::vector<RecordedTouch> expected{{Touch::Down, 50, 100},
                                        {Touch::Move, 60, 120},
                                        {Touch::Move, 0, 319},
                                        {Touch::Up, 239, 319}};
    EXPECT_EQ(sink_.touches, expected);
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    return event;
}

TEST_F(WindowPresenterTest, KeyRTurnsTheDeviceAndTheWindowFollows) {
    push(keyEvent(SDL_KEYDOWN, SDLK_r));
    push(keyEvent(SDL_KEYUP, SDLK_r));
    EXPECT_TRUE(drain());
    // The press and release of R together make one turn. The screen has already swapped its sides
    // by the time drain() returns.
    EXPECT_EQ(sink_.rotations, 1);
    EXPECT_EQ(screen().width(), 320);
    EXPECT_EQ(screen().height(), 240);

    // The window size is read after a present of the turned screen: 320 by 240 doubles to 640 by
    // 480.
    presenter_->present(screen());
    int width = 0, height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

// The host's own repeats are left out: the device repeats a held key itself.
TEST_F(WindowPresenterTest, ArrowsEnterEscapeAndBackspaceAreTheDevicesKeys) {
    struct Case {
        SDL_Keycode host;
        Key key;
    } cases[] = {{SDLK_UP, Key::Up},       {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},
                 {SDLK_RIGHT, Key::Right}, {SDLK_RETURN, Key::Action}, {SDLK_KP_ENTER, Key::Action},
                 {SDLK_ESCAPE, Key::Back}, {SDLK_BACKSPACE, Key::Back}};
    std::vector<std::pair<Key, KeyChange>> expected;
    // Each key sends three events but expects two changes, as the middle one is marked as a
    // repeat. Enter and its keypad twin share Action, while Escape and Backspace share Back.
    for (const Case& c : cases) {
        push(keyEvent(SDL_KEYDOWN, c.host));
        push(keyEvent(SDL_KEYDOWN, c.host, true));
        push(keyEvent(SDL_KEYUP, c.host));
        expected.push_back({c.key, KeyChange::Press});
        expected.push_back({c.key, KeyChange::Release});
    }
    // A key with no counterpart on the device must add nothing to the list.
    push(keyEvent(SDL_KEYDOWN, SDLK_a));
    push(keyEvent(SDL_KEYUP, SDLK_a));
    EXPECT_TRUE(drain());
    EXPECT_EQ(sink_.keys, expected);
}

// SDL follows the closing of the last window with a quit event, so one click on the close button
// can bring both. They must count as a single request.
TEST_F(WindowPresenterTest, ClosingTheWindowAsksTheSinkOnce) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window());
    push(close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(drain());
    EXPECT_EQ(sink_.closes, 1);
}

TEST_F(WindowPresenterTest, WaitingWithNothingArrivingDeliversNothing) {
    drain(); // the window's own start-up events
    // With an empty queue the call gives up after 20 milliseconds and returns false, in contrast
    // to the true that drain() gives after delivered input.
    EXPECT_FALSE(presenter_->waitForInput(20, sink_, screen()));
    EXPECT_TRUE(sink_.touches.empty());
    EXPECT_EQ(sink_.closes, 0);
}

// The default is button 1, "No", so the result cannot be confused with a plain 0 or with the first
// button.
TEST_F(WindowPresenterTest, AMessageBoxThatCannotBeShownTakesItsDefaultButton) {
    // The dummy driver has no dialogs.
    EXPECT_EQ(presenter_->askMessageBox("Power", "Turn off the device?", {"Yes", "No"}, 1), 1);
}

} // namespace
