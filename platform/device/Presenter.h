// Shows the device screen to a person, or to no one. Only the window presenter knows SDL2; it
// lives in its own library, loaded when a run opens a window, so headless runs never load SDL2.
#pragma once

#include "Input.h"
#include "Screen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wince::device {

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual bool showsWindow() const = 0;

    // Brings what the screen shows to the window.
    virtual void present(const Screen& screen) = 0;

    // Waits until a window event arrives or the timeout (milliseconds; none: forever) passes,
    // delivering what arrived to the sink. Returns whether anything was delivered.
    virtual bool waitForInput(std::optional<uint32_t> timeout, InputSink& sink,
                              const Screen& screen) = 0;

    // Asks the person; returns the index of the chosen button among `buttons`.
    virtual int askMessageBox(const std::string& caption, const std::string& text,
                              const std::vector<std::string>& buttons, int defaultButton) = 0;
};

std::unique_ptr<Presenter> createHeadlessPresenter();

// Loads the window presenter library; returns nothing, with a reason, when it cannot.
std::unique_ptr<Presenter> loadWindowPresenter(const Screen& screen, std::string* error);

// The window presenter library exports this factory.
using WindowPresenterFactory = Presenter* (*)(const Screen& screen, std::string* error);
constexpr const char* windowPresenterSymbol = "wince_create_window_presenter";
constexpr const char* windowPresenterLibrary = "libwince_window.so";

} // namespace wince::device
