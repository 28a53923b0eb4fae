#include "PageLayout.h"

#include <algorithm>

namespace e2e {

namespace {

// The page in the 480-pixel skin geometry.
constexpr int panelTop = 50;
constexpr int sliderLeft = 40;
constexpr int sliderWidth = 400;
// The caption is centred in the track less the knob at rest and these margins.
constexpr int captionKnobMargin = 12, captionEndMargin = 8;
constexpr int sliderMaximum = 100;
constexpr int scrollBarInset = 6, scrollBarWidth = 5; // from the screen's right edge

int scaled(double scale, int length) {
    return static_cast<int>(length * scale);
}

// Rows are chosen by the screen's height before scaling.
int rowHeightFor(int screenHeight) {
    return screenHeight == 480 ? 90 : screenHeight == 320 ? 75 : 100;
}

// The slider is cut at the screen's edge, then follows the orientation: wider by the difference
// of the sides in landscape when it still ends inside the screen, narrower in portrait when it
// reaches past the edge.
int sliderWidthOn(const PageLayout& page, int left) {
    int width = std::min(scaled(page.scale, sliderWidth), page.screenWidth - left);
    int difference = page.screenWidth - page.screenHeight;
    if (difference > 0 && left + width + difference < page.screenWidth) {
        width += difference;
    } else if (difference <= 0 && left + width > page.screenWidth) {
        width += difference;
    }
    return width;
}

} // namespace

int PageLayout::frameWidth(const SkinStrip& strip) const {
    return scaled(scale, strip.width) / strip.frames;
}

int PageLayout::frameHeight(const SkinStrip& strip) const {
    return scaled(scale, strip.height);
}

PageLayout PageLayout::forScreen(int width, int height) {
    PageLayout page;
    page.screenWidth = width;
    page.screenHeight = height;
    page.scale = width >= 480 ? 1.0 : std::min(width, height) * (1.0 / 480);
    page.titleBar = {0, 0, width, page.frameHeight(titleBarStrip)};

    int trackHeight = page.frameHeight(sliderTrackStrip);
    int knobWidth = page.frameWidth(sliderKnobStrip),
        knobHeight = page.frameHeight(sliderKnobStrip);
    int buttonHeight = page.frameHeight(largeButtonStrip);
    // At the skin's size, rows by the screen's height; on smaller screens the three tracks and
    // the button share the height below the title bar in five equal gaps.
    int skinRow = rowHeightFor(height);
    int row = std::max(trackHeight, scaled(page.scale, skinRow));
    int panelY = page.titleBar.bottom + scaled(page.scale, panelTop);
    int buttonGap = scaled(page.scale, skinRow / 3);
    if (page.scale < 1.0) {
        int gap = std::max(0, (height - page.titleBar.bottom - 3 * trackHeight - buttonHeight) / 5);
        row = trackHeight + gap;
        panelY = page.titleBar.bottom + gap;
        buttonGap = 0;
    }
    int trackWidth = sliderWidthOn(page, scaled(page.scale, sliderLeft));
    int left = (width - trackWidth) / 2;
    for (int i = 0; i < 3; ++i) {
        int top = panelY + i * row;
        SliderLayout& slider = page.sliders[i];
        slider.track = {left, top, left + trackWidth, top + trackHeight};
        int knobTop = top + (trackHeight - knobHeight) / 2;
        slider.knob = {left, knobTop, left + knobWidth, knobTop + knobHeight};
        slider.captionBand = {slider.knob.right + scaled(page.scale, captionKnobMargin),
                              top + trackHeight / 4,
                              slider.track.right - scaled(page.scale, captionEndMargin),
                              top + trackHeight - trackHeight / 4};
    }

    int buttonWidth = page.frameWidth(largeButtonStrip);
    int buttonTop = panelY + 3 * row + buttonGap;
    int buttonLeft = (width - buttonWidth) / 2;
    page.button = {buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};

    int viewport = height - page.titleBar.bottom;
    int content = page.button.bottom - page.titleBar.bottom;
    page.scrolls = content > viewport;
    page.scrollBarLane = {width - scrollBarInset, page.titleBar.bottom,
                          width - scrollBarInset + scrollBarWidth, height};
    if (page.scrolls) {
        int thumb = static_cast<int>(viewport * (double(viewport) / content));
        page.scrollBar = page.scrollBarLane;
        page.scrollBar.bottom = page.scrollBar.top + thumb;
        page.scrollRange = content - viewport;
    }
    return page;
}

Point PageLayout::knobCentre(int slider, int value) const {
    const SliderLayout& layout = sliders[slider];
    int travel = layout.track.width() - layout.knob.width();
    int offset = static_cast<int>(double(value * travel) / sliderMaximum);
    return {layout.knob.centre().x + offset, layout.knob.centre().y};
}

int PageLayout::fingerXFor(int slider, int value) const {
    const SliderLayout& layout = sliders[slider];
    int travel = layout.track.width() - layout.knob.width();
    int start = layout.track.left + layout.knob.width() / 2;
    int x = start;
    while ((x - start) * sliderMaximum / travel < value) {
        ++x;
    }
    return x;
}

} // namespace e2e
