/*
 * Shows composed device frames in an SDL window and turns SDL events into device input.
 * waitForInput sleeps until one event arrives, then drains the queue through deliver, which hands
 * keys to deliverKey and anything it does not handle itself to deliverMouse. Touches and the close
 * request go to the InputSink passed in, whereas keys and rotation go straight to the current
 * Device. The scale is chosen once at creation, and present uses it both to size the window and to
 * stretch the frame.
 */
#include "WindowPresenter.h"

#include "platform/device/Device.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <climits>

namespace wince::device {

namespace {

// Screens narrower than this are shown at twice their size so that they stay usable.
constexpr int doublingWidth = 480;

std::string windowTitle() {
    Device* device = Device::current();
    if (!device || device->programPath().empty()) {
        return "wmsim";
    }
    return "wmsim: " + toUtf8(device->programPath());
}

// The host keys that stand for the device's: the arrows are the D-pad, Enter its Action key,
// Escape and Backspace the Back key.
std::optional<Key> deviceKeyOf(SDL_Keycode host) {
    switch (host) {
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Action;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
        return Key::Back;
    default:
        return std::nullopt;
    }
}

} // namespace

// The presenter is created with new and the caller owns it. The video subsystem is opened before
// the window and stays open until the destructor closes it.
WindowPresenter* WindowPresenter::create(const Screen& screen, std::string* error) {
    // Ctrl-C in the terminal must end the run as it does headless, not become a window event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
        }
        return nullptr;
    }
    // A 240x320 screen opens as a 480x640 window, while one 480 wide is shown at 1:1. The factor
    // is not worked out again when the screen turns.
    int scale = screen.width() < doublingWidth ? 2 : 1;
    SDL_Window* window =
        SDL_CreateWindow(windowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         screen.width() * scale, screen.height() * scale, 0);
    if (!window) {
        if (error) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
        }
        // No presenter exists yet whose destructor would balance SDL_InitSubSystem, so this path
        // has to do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto* presenter = new WindowPresenter(window, scale);
    presenter->present(screen);
    return presenter;
}

WindowPresenter::WindowPresenter(SDL_Window* window, int scale) : window_(window), scale_(scale) {}

WindowPresenter::~WindowPresenter() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Resizes the window only when the screen's size differs from the last one shown, as after a turn
// from 240x320 to 320x240. The remembered size starts at 0x0, so the first frame always sets it.
void WindowPresenter::fitWindow(const Screen& screen) {
    if (screen.width() == shownWidth_ && screen.height() == shownHeight_) {
        return;
    }
    shownWidth_ = screen.width();
    shownHeight_ = screen.height();
    SDL_SetWindowSize(window_, shownWidth_ * scale_, shownHeight_ * scale_);
}

void WindowPresenter::present(const Screen& screen) {
    fitWindow(screen);
    std::vector<uint8_t> rgb = screen.composeRgb();
    // The surface borrows the pixels of `rgb`, three bytes each with no row padding, so the vector
    // must outlive it.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        rgb.data(), screen.width(), screen.height(), 24, screen.width() * 3, SDL_PIXELFORMAT_RGB24);
    // Resizing invalidates the window's surface, so it is fetched anew for each frame, after
    // fitWindow. SDL owns it, and only `frame` is freed below.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (frame && target) {
        SDL_Rect whole{0, 0, screen.width() * scale_, screen.height() * scale_};
        SDL_BlitScaled(frame, nullptr, target, &whole);
        SDL_UpdateWindowSurface(window_);
    }
    SDL_FreeSurface(frame);
}

bool WindowPresenter::waitForInput(std::optional<uint32_t> timeout, InputSink& sink,
                                   const Screen& screen) {
    SDL_Event event;
    // SDL takes a signed timeout, so a larger value is capped at INT_MAX: 3000000000 becomes
    // 2147483647 instead of turning negative. Without a timeout the wait has no limit.
    int arrived = timeout ? SDL_WaitEventTimeout(&event, int(std::min<uint32_t>(*timeout, INT_MAX)))
                          : SDL_WaitEvent(&event);
    if (!arrived) {
        return false;
    }
    bool delivered = deliver(event, sink, screen);
    while (SDL_PollEvent(&event)) {
        // deliver stands on the left of the || so that it runs for every queued event; the other
        // way round, the first delivered event would make the rest be dropped unhandled.
        delivered = deliver(event, sink, screen) || delivered;
    }
    return delivered;
}

// True means the event counts as input for the program; a repaint after exposure is done here but
// reports false.
bool WindowPresenter::deliver(const SDL_Event& event, InputSink& sink, const Screen& screen) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the only window brings both a window event and a quit; tell the sink once.
        if (!closeSent_) {
            closeSent_ = true;
            sink.closeRequested();
        }
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // Takes the same path as a real quit, so closeSent_ covers both events whichever comes
            // first.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            return deliver(quit, sink, screen);
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present(screen);
        }
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return deliverKey(event.key);
    default:
        return deliverMouse(event, sink, screen);
    }
}

// The device repeats a held key itself, so the host's repeats are left out.
bool WindowPresenter::deliverKey(const SDL_KeyboardEvent& event) {
    Device* device = Device::current();
    if (!device || event.repeat) {
        return false;
    }
    bool down = event.type == SDL_KEYDOWN;
    if (event.keysym.sym == SDLK_r) {
        if (down) {
            device->rotate();
        }
        // Turning happens on the press alone, so the release of the key counts as nothing
        // delivered.
        return down;
    }
    std::optional<Key> key = deviceKeyOf(event.keysym.sym);
    if (!key) {
        return false;
    }
    if (down) {
        device->pressKey(*key);
    } else {
        device->releaseKey(*key);
    }
    return true;
}

bool WindowPresenter::deliverMouse(const SDL_Event& event, InputSink& sink, const Screen& screen) {
    // Converts window pixels to screen pixels and clamps them. At scale 2 on a screen 240 wide,
    // 479 gives 239, 500 gives 250 and is held at 239, and -10 gives -5 and is held at 0.
    auto toScreen = [&](int windowX, int windowY, int& x, int& y) {
        // A drag may leave the window; the finger stays on the screen's edge.
        x = std::clamp(windowX / scale_, 0, screen.width() - 1);
        y = std::clamp(windowY / scale_, 0, screen.height() - 1);
    };
    int x = 0, y = 0;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        fingerDown_ = true;
        toScreen(event.button.x, event.button.y, x, y);
        sink.touch(Touch::Down, x, y);
        return true;
    }
    // Motion counts only between a left press and its release; plain hovering has no counterpart
    // on a touch screen.
    if (event.type == SDL_MOUSEMOTION && fingerDown_) {
        toScreen(event.motion.x, event.motion.y, x, y);
        sink.touch(Touch::Move, x, y);
        return true;
    }
    // An Up is sent only after a Down, so a release whose press was never seen here is ignored.
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
        fingerDown_ = false;
        toScreen(event.button.x, event.button.y, x, y);
        sink.touch(Touch::Up, x, y);
        return true;
    }
    return false;
}

int WindowPresenter::askMessageBox(const std::string& caption, const std::string& text,
                                   const std::vector<std::string>& buttons, int defaultButton) {
    int chosen = showMessageDialog(window_, caption, text, buttons, defaultButton);
    // A dialog that failed or was closed without a choice answers with the default button, so the
    // -1 of showMessageDialog does not get through.
    return chosen >= 0 ? chosen : defaultButton;
}

} // namespace wince::device

// C linkage keeps the symbol's name unmangled.
extern "C" wince::device::Presenter*
wince_create_window_presenter(const wince::device::Screen& screen, std::string* error) {
    return wince::device::WindowPresenter::create(screen, error);
}
