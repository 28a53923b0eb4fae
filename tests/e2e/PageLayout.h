// Where the power screen's parts must be on a screen of a given size, worked out from the page's
// layout rules and the skin's frame sizes (drawn for 480 pixels of width, scaled by the device's
// factor), independently of the program.
#pragma once

#include "Image.h"

#include <array>
#include <cstdint>

namespace e2e {

// Frame sizes of the full-size skin, and how many frames each strip holds.
struct SkinStrip {
    int width, height, frames;
};
constexpr SkinStrip titleBarStrip{480, 48, 1};
constexpr SkinStrip sliderTrackStrip{1600, 77, 4};
constexpr SkinStrip sliderKnobStrip{152, 76, 2};
constexpr SkinStrip largeButtonStrip{1544, 50, 4};

constexpr uint16_t scrollBarColour = 0xA514; // 5-6-5

struct SliderLayout {
    Rect track;
    Rect knob; // at value 0
    // The caption is centred between its left and right, the track's free part; the band keeps
    // to the middle half of the track's height, away from its rim.
    Rect captionBand;
};

struct PageLayout {
    int screenWidth = 0, screenHeight = 0;
    double scale = 1.0;
    Rect titleBar;
    std::array<SliderLayout, 3> sliders; // turn off, restart, sleep
    Rect button;
    // The page is taller than the screen below the title bar when the button reaches below the
    // screen; it then scrolls, with a bar at the screen's right edge.
    bool scrolls = false;
    Rect scrollBarLane;  // the columns the bar uses, from the title bar down
    Rect scrollBar;      // empty when the page fits
    int scrollRange = 0; // how far the page moves up at most

    static PageLayout forScreen(int width, int height);

    // The size one frame of a strip has on this device.
    int frameWidth(const SkinStrip& strip) const;
    int frameHeight(const SkinStrip& strip) const;

    // The knob's centre when a slider shows `value`, and the left-most finger position at which
    // a slider reports at least `value`.
    Point knobCentre(int slider, int value) const;
    int fingerXFor(int slider, int value) const;
};

} // namespace e2e
