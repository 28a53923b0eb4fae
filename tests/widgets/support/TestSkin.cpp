/*
 * Draws the skin's strips from per-pixel rules and stores them as PNG files on the test device.
 * writeTestSkin() pairs each file name with a size and a rule, and writePng() calls the rule for
 * each pixel, encodes the result and writes it. Sizes and colours come from skinGeometry and
 * skinColours, so a test can work out the expected pixel from the same values and compare it
 * through screenPixel().
 */
#include "TestSkin.h"

#include "platform/base/Rgb16.h"
#include "platform/base/PngCodec.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace toolkit_test {

namespace {

constexpr uint32_t opaque = 0xFF000000u;
constexpr int capWidth = 10;

using PixelRule = std::function<uint32_t(int x, int y)>;

// The encoder takes premultiplied pixels. The rules return either full alpha or 0, for which the
// colour is the same in both forms, so no conversion is needed. A failed encoding throws and so
// stops the test's set-up.
void writePng(wince::test::TestDevice& device, const std::u16string& name, int width, int height,
              const PixelRule& pixel) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[size_t(y) * width + x] = pixel(x, y);
        }
    }
    std::vector<uint8_t> png;
    std::string error;
    if (!wince::png::encodePngFromPremultiplied(pixels.data(), uint32_t(width), uint32_t(height),
                                                size_t(width), png, &error)) {
        throw std::runtime_error(error);
    }
    std::u16string path = std::u16string(resourceFolder) + name;
    device.writeFile(path, std::string(png.begin(), png.end()));
}

// Frame 0 is the empty track, frame 1 the filled one, and the rest are disabled. Within a frame of
// 120, columns 0 to 109 are the left cap, 110 is the middle and 111 to 119 are the right cap. For
// example, x = 230 is column 110 of frame 1, the filled middle.
uint32_t trackPixel(int x) {
    const SkinColours& c = skinColours;
    int frameWidth = skinGeometry.trackFrameWidth;
    int frame = x / frameWidth;
    int column = x % frameWidth;
    if (frame >= 2) {
        return opaque | c.disabledTrack;
    }
    bool filled = frame == 1;
    if (column < frameWidth - capWidth) {
        return opaque | (filled ? c.filledCap : c.emptyCap);
    }
    if (column == frameWidth - capWidth) {
        return opaque | (filled ? c.filledMiddle : c.emptyMiddle);
    }
    return opaque | (filled ? c.filledRightCap : c.emptyRightCap);
}

// In each frame of 60, columns 10 to 49 are opaque. For example, x = 75 is column 15 of the second
// frame and gets the disabled colour.
uint32_t knobPixel(int x) {
    const SkinGeometry& g = skinGeometry;
    int column = x % g.knobFrameWidth;
    if (column < g.knobClearBorder || column >= g.knobFrameWidth - g.knobClearBorder) {
        return 0; // transparent: the track shows through
    }
    return opaque | (x < g.knobFrameWidth ? skinColours.knob : skinColours.knobDisabled);
}

// The frame number indexes itemFrames, which has seven colours, so a strip may have at most seven
// frames. The width is captured by value because the rule outlives this call.
PixelRule framesOf(int frameWidth) {
    return [frameWidth](int x, int) { return opaque | skinColours.itemFrames[x / frameWidth]; };
}

PixelRule flat(uint32_t rgb) {
    return [rgb](int, int) { return opaque | rgb; };
}

} // namespace

void writeTestSkin(wince::test::TestDevice& device) {
    const SkinGeometry& g = skinGeometry;
    writePng(device, u"bg_common_titlebar.png", g.titleBarWidth, g.titleBarHeight,
             flat(skinColours.titleBar));
    writePng(device, u"btn_common_slider.png", 4 * g.trackFrameWidth, g.trackHeight,
             [](int x, int) { return trackPixel(x); });
    writePng(device, u"sliderBtn.png", 2 * g.knobFrameWidth, g.knobHeight,
             [](int x, int) { return knobPixel(x); });
    // The number is the count of frames in the strip; the switch uses all seven colours.
    const std::pair<const char16_t*, int> itemStrips[] = {
        {u"btn_common_checkbox.png", 6},     {u"btn_common_switch.png", 7},
        {u"btn_common_normal.png", 4},       {u"btn_common_msgbox_large.png", 4},
        {u"btn_common_msgbox_small.png", 4}, {u"btn_checkbox_thirdState.png", 2},
        {u"btn_switch_thirdState.png", 2},
    };
    for (const auto& [name, frames] : itemStrips) {
        writePng(device, name, frames * g.itemFrameWidth, g.itemHeight, framesOf(g.itemFrameWidth));
    }
    const char16_t* unused[] = {
        u"bg_common_divider_section.png",
        u"btn_common_input.png",
        u"btn_common_listitem.png",
        u"pivot_leftarrow.png",
        u"pivot_rightarrow.png",
        u"btn_common_combo_down.png",
        u"btn_common_listitem_bottom.png",
        u"btn_common_listitem_middle.png",
        u"bg_common_dotline.png",
        u"bg_common_msgbox.png",
        u"background.png",
    };
    for (const char16_t* name : unused) {
        writePng(device, name, 8, 8, flat(0x101010));
    }
}

// The masks drop anything above the low 24 bits, so a colour with its alpha byte set gives the
// same result.
uint16_t screenPixel(uint32_t rgb) {
    return wince::packRgb565((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace toolkit_test
