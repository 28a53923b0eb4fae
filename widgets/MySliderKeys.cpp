// MySlider and the device's keys: the ring of the keys' focus, and the knob that the held Action
// key moves to the end at a steady pace, as a finger would, and lets spring back when it is let go.
#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"
#include "widgets/MySlider.h"

#include <cstdint>

void MySlider::setFocused(bool focused) {
    if (this->focused == focused) {
        return;
    }
    this->focused = focused;
    // The slider repaints its own background, so its area needs no restoring first.
    RECT area = {screenRect.left, screenRect.top, screenRect.left + width(),
                 screenRect.top + height()};
    if (toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->invalidate(&area, false);
    }
}

// As a press on the knob does, it stops whichever slider's return animation is running.
void MySlider::startKeySlide() {
    if (state != 0 || toolkit.keySlider != nullptr) {
        return;
    }
    KillTimer(toolkit.window, sliderReturnTimer);
    returning = false;
    flingStep = 0;
    keySlideStart = GetTickCount();
    keySlideFrom = value;
    toolkit.keySlider = this;
    SetTimer(toolkit.window, keySlideTimer, keySlidePeriod, nullptr);
}

void MySlider::keySlideTick() {
    DWORD elapsed = GetTickCount() - keySlideStart;
    int travel = maxValue - keySlideFrom;
    int v = maxValue;
    if (elapsed < keySlideDuration) {
        v = keySlideFrom + int(int64_t(travel) * int64_t(elapsed) / int64_t(keySlideDuration));
    }
    if (v >= maxValue) {
        KillTimer(toolkit.window, keySlideTimer); // the knob waits at the end for the key
    }
    setValue(v);
}

void MySlider::endKeySlide() {
    if (toolkit.keySlider != this) {
        return;
    }
    KillTimer(toolkit.window, keySlideTimer);
    toolkit.keySlider = nullptr;
    if (springBack) {
        startReturn();
    }
}
