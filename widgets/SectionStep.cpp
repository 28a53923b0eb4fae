// The Section's step: as the gesture tracker's target it turns the tracker's state into
// presses, taps and releases of its children, and into scrolling with clamping at both ends.
#include "display/GestureTracker.h"
#include "shell/ToolkitState.h"
#include "widgets/Section.h"

#include <algorithm>
#include <limits>

int Section::step() {
    if (tracker == nullptr) {
        return 0;
    }
    bool fingerDown = tracker->pressed;
    if (!handleTouch()) {
        return 0;
    }
    if (toolkit.redrawAll) {
        return 0;
    }
    if (viewportRatio() > 1.0 && !scrollable) {
        tracker->stopKinetic();
        return 0;
    }
    return scrollBy(tracker->scrollStep(), fingerDown);
}

// Double taps, tap delivery and press tracking. False when the step ends here.
bool Section::handleTouch() {
    GestureTracker& touch = *tracker;
    if (touch.doubleTap) {
        if (pressedChild != nullptr) {
            pressedChild->release();
            pressedChild = nullptr;
        }
        return false;
    }
    bool deliver = false;
    if (!touch.tapConsumed) {
        touch.tapConsumed = true;
        deliver = touch.tapPending;
    }
    if (deliver) {
        bool handled = pressedChild != nullptr && pressedChild->tap() != 0;
        pressedChild = nullptr;
        if (handled) {
            return false;
        }
    }
    if (touch.tapCandidate) {
        if (pressedChild == nullptr) {
            pressedChild = press(touch.curX, touch.curY);
        }
    } else if (pressedChild != nullptr) {
        pressedChild->release();
        pressedChild = nullptr;
    }
    return true;
}

double Section::viewportRatio() const {
    double viewport = toolkit.clientRect.bottom - toolkit.clientRect.top;
    double content = bounds.bottom - bounds.top - toolkit.titleBarHeight;
    if (content <= 0) {
        return std::numeric_limits<double>::infinity();
    }
    return viewport / content;
}

// Moves the content by d, or clamps it at an end once the finger is up; marks the uncovered
// strip in updateRect and returns the distance the content moved.
int Section::scrollBy(int d, bool fingerDown) {
    const RECT& client = toolkit.clientRect;
    RECT& update = toolkit.updateRect;
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int contentHeight = bounds.bottom - bounds.top;
    int visibleHeight = std::min<int>(client.bottom - toolkit.initialClientRect.top, contentHeight);
    int applied = 0;
    if (scrollY + contentHeight + d < visibleHeight && !fingerDown) {
        applied = (visibleHeight - contentHeight) - scrollY;
        scrollY = visibleHeight - contentHeight;
    } else if (scrollY + d > 0 && !fingerDown) {
        applied = -scrollY;
        scrollY = 0;
    } else {
        scrollY += d;
        if (d > 0) {
            update.top = client.top;
            update.bottom = client.top + d;
        } else if (d < 0) {
            update.bottom = screenHeight;
            update.top = screenHeight + d;
        }
        return d;
    }
    tracker->stopKinetic();
    markClampedStrip(applied);
    return applied;
}

// After a clamp the strip uncovered by the snap is added to updateRect.
void Section::markClampedStrip(int applied) {
    const RECT& client = toolkit.clientRect;
    RECT& update = toolkit.updateRect;
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (applied > 0) {
        update.top = client.top;
        update.bottom =
            std::min<LONG>(std::max<LONG>(update.bottom, client.top + applied), screenHeight);
    } else if (applied < 0) {
        update.bottom = screenHeight;
        update.top = std::max<LONG>(std::min<LONG>(update.top, screenHeight + applied), client.top);
    }
}
