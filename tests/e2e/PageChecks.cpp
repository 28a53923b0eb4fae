#include "PageChecks.h"

#include <algorithm>
#include <cmath>

namespace e2e {

namespace {

int lightest(Rgb colour) {
    return std::max({colour.red, colour.green, colour.blue});
}
int darkest(Rgb colour) {
    return std::min({colour.red, colour.green, colour.blue});
}

} // namespace

// The floor lies above the lightest grey the dimmed background can hold (99) and the track's
// rim; the text's core is 170.
bool isCaptionInk(Rgb colour) {
    constexpr int inkFloor = 128, greyRange = 24;
    return darkest(colour) > inkFloor && lightest(colour) - darkest(colour) < greyRange;
}

bool isKnobFace(Rgb colour) {
    constexpr int faceFloor = 200;
    return darkest(colour) > faceFloor;
}

Ink captionInk(const Image& shot, const PageLayout& page, int slider, int value) {
    Rect band = page.sliders[slider].captionBand;
    int knobLeft = page.knobCentre(slider, value).x - page.sliders[slider].knob.width() / 2;
    int knobRight = knobLeft + page.sliders[slider].knob.width();
    Ink left = findInk(shot, {band.left, band.top, std::min(band.right, knobLeft), band.bottom},
                       isCaptionInk);
    Ink right = findInk(shot, {std::max(band.left, knobRight), band.top, band.right, band.bottom},
                        isCaptionInk);
    if (left.count == 0 || right.count == 0) {
        return left.count == 0 ? right : left;
    }
    return {left.count + right.count,
            {std::min(left.box.left, right.box.left), std::min(left.box.top, right.box.top),
             std::max(left.box.right, right.box.right),
             std::max(left.box.bottom, right.box.bottom)}};
}

bool isButtonText(Rgb colour) {
    constexpr int textFloor = 180;
    return darkest(colour) > textFloor;
}

Rect buttonCaptionArea(Rect button) {
    return {button.left + button.width() / 4, button.top + button.height() / 4,
            button.right - button.width() / 4, button.bottom - button.height() / 4};
}

Ink buttonCaptionInk(const Image& shot, Rect button) {
    return findInk(shot, buttonCaptionArea(button), isButtonText);
}

// The face is found on a row through its upper half, above the arrow at its centre; the middle
// of the lit run is the knob's centre.
int shownValue(const Image& shot, const PageLayout& page, int slider) {
    const SliderLayout& layout = page.sliders[slider];
    int row = layout.knob.top + layout.knob.height() / 4;
    Ink face = findInk(shot, {layout.track.left, row, layout.track.right, row + 1}, isKnobFace);
    if (face.count == 0) {
        return -1;
    }
    double centre = (face.box.left + face.box.right) / 2.0;
    int travel = layout.track.width() - layout.knob.width();
    return int(std::lround((centre - layout.knob.centre().x) * 100 / travel));
}

} // namespace e2e
