// The device screen in an SDL2 window: the framebuffer with its overlays, doubled on small
// screens; the mouse is the finger, the arrows, Enter, Escape and Backspace are its keys, `r`
// turns the device, closing the window ends the run.
#pragma once

#include "platform/device/Presenter.h"

#include <SDL.h>

namespace wince::device {

class WindowPresenter final : public Presenter {
public:
    // Opens the window for the screen; nothing, with a reason, when no window can be opened.
    static WindowPresenter* create(const Screen& screen, std::string* error);
    ~WindowPresenter() override;

    bool showsWindow() const override { return true; }
    void present(const Screen& screen) override;
    bool waitForInput(std::optional<uint32_t> timeout, InputSink& sink,
                      const Screen& screen) override;
    int askMessageBox(const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons, int defaultButton) override;

private:
    WindowPresenter(SDL_Window* window, int scale);
    bool deliver(const SDL_Event& event, InputSink& sink, const Screen& screen);
    bool deliverKey(const SDL_KeyboardEvent& event);
    bool deliverMouse(const SDL_Event& event, InputSink& sink, const Screen& screen);
    void fitWindow(const Screen& screen);

    SDL_Window* window_;
    int scale_; // window pixels per screen pixel
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool fingerDown_ = false;
    bool closeSent_ = false;
};

// Shows a real dialog above the window; the index of the chosen button, or -1 when the dialog
// could not be shown or was closed without a choice.
int showMessageDialog(SDL_Window* parent, const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons, int defaultButton);

} // namespace wince::device
