/*
 * Turns finger movement into a value and runs the knob's coast and return. press takes the gesture
 * tracker over and keeps the previous target; step then follows the finger until it lifts, and
 * release hands the tracker back and starts the return timer if springBack is set. Drag and
 * animation both go through setValue, which repaints the moved strip and posts the event. The skin
 * images, their sizes and the return timer are shared by all sliders through toolkit.
 */
#include "widgets/MySlider.h"

#include "display/DirectDrawWarp.h"
#include "display/GestureTracker.h"
#include "shell/EventHandler.h"
#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"
#include "widgets/Section.h"
#include "widgets/SkinImage.h"

#include <algorithm>

namespace {
// Frames lie side by side in a strip, so a frame's width is the image width divided by this count.
constexpr int trackFrames = 4;
constexpr int knobFrames = 2;
// Limits the coast: from 20 the steps are 9, 3 and 0, so the knob travels at most 12 values
// further.
constexpr int maximumFlingStep = 20;
constexpr double flingTicks = 25.0; // ms of finger travel the coast starts with
// A caption's margins in the track, in skin pixels. The text surface has its padding columns on
// the right, so that its ink keeps about the same distance from the knob's face and from the
// track's rounded end.
constexpr int captionKnobMargin = 12;
constexpr int captionEndMargin = 8;
constexpr int captionRimMargin = 4;
} // namespace

MySlider::MySlider(int id, int x, int y, int width, bool springBack)
    : Element(id, x, y, ElementKind::slider, false) {
    int scaledWidth = static_cast<int>(toolkit.scaleFactor * width);
    if (x + scaledWidth > toolkit.clientRect.right) {
        scaledWidth = toolkit.clientRect.right - x;
    }
    bounds.right = bounds.left + scaledWidth;
    // Must precede the use of sliderHeight below, which the first slider's load fills in. It may
    // also widen the bounds for a landscape screen.
    MySlider::loadSurf();
    bounds.bottom = bounds.top + toolkit.sliderHeight;
    screenRect = {bounds.left, bounds.top, bounds.right, bounds.top + toolkit.sliderHeight};
    value = minValue = 0;
    maxValue = 100;
    state = 0;
    savedTarget = nullptr;
    this->springBack = springBack;
    flingStep = 0;
}

void MySlider::loadSurf() {
    // Loaded once for all sliders; a later call reloads only what has been reset to null.
    if (toolkit.sliderTrackImage == nullptr) {
        toolkit.sliderTrackImage = loadSkinImage(toolkit.sliderTrackPath);
        toolkit.sliderFrameWidth = toolkit.sliderTrackImage->width / trackFrames;
        toolkit.sliderHeight = toolkit.sliderTrackImage->height;
    }
    if (toolkit.sliderKnobImage == nullptr) {
        toolkit.sliderKnobImage = loadSkinImage(toolkit.sliderKnobPath);
        toolkit.knobFrameWidth = toolkit.sliderKnobImage->width / knobFrames;
        toolkit.knobHeight = toolkit.sliderKnobImage->height;
    }
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int difference = screenWidth - screenHeight;
    if (screenWidth > screenHeight) {
        // The test keeps repeated reloads from widening twice. On 800x480, a slider at 20 with
        // width 440 grows by 320 to end at 780; next time 20 + 760 + 320 exceeds 800 and nothing
        // changes. Back in portrait the difference is -320 and restores 440.
        if (double(bounds.left) + double(width()) + difference < screenWidth) {
            bounds.right = bounds.left + (width() + difference);
        }
    } else if (bounds.right > screenWidth) {
        bounds.right = bounds.left + (width() + difference);
    }
    if (centered) {
        centreOnScreen(*this);
    }
    finishReturnOnReload();
}

// A reload (a turn of the screen) ends a running return animation: timer 2 stops and the knob
// goes to minValue at once, reporting it, so that no half-finished slide stays on the screen.
void MySlider::finishReturnOnReload() {
    if (returning) {
        returning = false;
        // The window has one return timer, so it is stopped only if it is running for this slider.
        if (toolkit.returningSlider == this) {
            KillTimer(toolkit.window, sliderReturnTimer);
        }
        flingStep = 0;
        setValue(minValue);
    }
    returning = false;
}

int MySlider::halfKnob() const {
    return toolkit.knobFrameWidth / 2;
}

double MySlider::knobCentre(int v) const {
    int travel = width() - toolkit.knobFrameWidth;
    // With width 400, a knob of 80 and the range 0 to 100, value 50 gives 50 * 320 / 100 + 40 =
    // 200.
    return double((v - minValue) * travel) / double(maxValue) + double(halfKnob());
}

RECT MySlider::captionArea() const {
    LONG left = bounds.left + toolkit.knobFrameWidth + scaled(captionKnobMargin);
    LONG top = bounds.top + scaled(captionRimMargin);
    // On a track too short for knob and margins the area becomes empty instead of inverted.
    LONG right = std::max<LONG>(left, bounds.right - scaled(captionEndMargin));
    LONG bottom = std::max<LONG>(top, bounds.top + toolkit.sliderHeight - scaled(captionRimMargin));
    return {left, top, right, bottom};
}

Element* MySlider::press(int x, int y) {
    if (state != 0) {
        return nullptr;
    }
    int touchY = y + toolkit.initialClientRect.top;
    // screenRect comes from the last paint, so the touch is tested against where the slider was
    // last drawn.
    bool inside = screenRect.left < x && x < screenRect.right && screenRect.top < touchY &&
                  touchY < screenRect.top + height();
    if (!inside) {
        return nullptr;
    }
    // A springing slider must be taken by its knob, so a touch further along cannot jump it to the
    // end. Without springBack any point on the track will do.
    if (springBack) {
        double centre = double(screenRect.left) + knobCentre(value);
        if (double(x) < centre - double(halfKnob()) || double(x) > centre + double(halfKnob())) {
            return nullptr;
        }
    }
    pressed = true;
    KillTimer(toolkit.window, sliderReturnTimer);
    if (tracker != nullptr) {
        LockGuard lock(toolkit.trackerLock);
        // The earlier target is kept for release, which also reads a null savedTarget as nothing
        // to undo.
        savedTarget = tracker->setTarget(this);
    }
    return this;
}

int MySlider::tap() {
    postEvent(tapEvent);
    return 1;
}

int MySlider::step() {
    if (tracker == nullptr) {
        return 0;
    }
    if (tracker->pressed) {
        int travel = width() - toolkit.knobFrameWidth;
        // A track no wider than the knob has nowhere to slide: the value stays at minValue.
        int v = minValue;
        if (travel > 0) {
            // Puts the knob's centre under the finger: with left edge 20, knob 80 and travel 320,
            // curX 220 gives (220 - 40 - 20) * 100 / 320 = 50.
            v = minValue + ((tracker->curX - halfKnob() - bounds.left) * maxValue) / travel;
        }
        // The clamp also keeps a finger left of the track from yielding a negative value, which
        // setValue could take for an animation tick.
        setValue(std::clamp(v, minValue, maxValue));
    } else {
        // Set before release, which starts the timer whose ticks use it up. A speed of 0.5 gives
        // 12; a speed of 1 gives 25, cut to 20.
        flingStep = std::min(static_cast<int>(flingTicks * tracker->dragSpeed()), maximumFlingStep);
        release();
    }
    return 0;
}

void MySlider::release() {
    pressed = false;
    // A second release, or one without a captured target, ends here and starts no animation.
    if (savedTarget == nullptr) {
        return;
    }
    if (tracker != nullptr) {
        LockGuard lock(toolkit.trackerLock);
        tracker->setTarget(savedTarget);
        tracker->tapCandidate = false;
    }
    if (savedTarget->kind == ElementKind::section) {
        // The section would otherwise go on holding a pressed child after the gesture has ended.
        static_cast<Section*>(savedTarget)->pressedChild = nullptr;
    }
    savedTarget = nullptr;
    if (springBack) {
        startReturn();
    }
}

void MySlider::startReturn() {
    toolkit.updateRect = {screenRect.left, screenRect.top, screenRect.left + width(),
                          screenRect.top + height()};
    toolkit.redrawAll = true;
    returning = true;
    toolkit.returningSlider = this;
    SetTimer(toolkit.window, sliderReturnTimer, sliderReturnPeriod, nullptr);
}

// The coast after a flick (each step about half the one before), then the return to minValue
// (halving the distance each tick).
void MySlider::animationTick(int& v) {
    if (flingStep > 0) {
        double f = flingStep;
        flingStep = static_cast<int>(f - (f * 0.5 + 1.0));
        v = value + flingStep;
        return;
    }
    // The extra 1 guarantees progress, as halving alone would stall at 1. From 100 the knob passes
    // 49, 24, 11, 5 and 2, and reaches 0 on the sixth tick.
    v = value - (value - minValue) / 2 - 1;
    if (v <= minValue) {
        KillTimer(toolkit.window, sliderReturnTimer);
        returning = false;
        toolkit.redrawAll = false;
        v = minValue;
    }
}

void MySlider::setValue(int v) {
    // animationTick replaces v with the real position; outside a return, a negative v is simply
    // clamped to minValue.
    if (returning && v < 0) {
        animationTick(v);
    }
    if (v == value) {
        return;
    }
    double oldCentre = knobCentre(value);
    value = std::clamp(v, minValue, maxValue);
    double newCentre = knobCentre(value);
    // Catches a value clamped back to where it was, such as 105 at 100, and a track with no
    // travel: no repaint and no event.
    if (newCentre == oldCentre) {
        return;
    }
    // updateRect is put back after the invalidate call, so the caller's update area survives this
    // one.
    RECT savedUpdate = toolkit.updateRect;
    toolkit.redrawAll = true;
    // Only the strip between the old and the new knob position is repainted.
    RECT strip = {
        static_cast<LONG>(double(bounds.left) + std::min(oldCentre, newCentre) - halfKnob()),
        screenRect.top,
        static_cast<LONG>(double(bounds.left) + halfKnob() + std::max(oldCentre, newCentre)),
        screenRect.top + toolkit.sliderHeight};
    if (toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->invalidate(&strip, false);
    }
    toolkit.updateRect = savedUpdate;
    postEvent(valueEvent);
}
