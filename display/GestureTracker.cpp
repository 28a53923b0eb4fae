/*
 * Turns press, move and release points into tap, double-tap and drag flags and into scroll
 * distances that are handed out on request. Moves fill a ring of recent speed samples, and a
 * release reads the last two to decide whether a timer-driven fling starts. While the finger
 * drags, scrollStep returns the travel not yet handed out; during a fling it defers to
 * kineticStep, which also ends the fling. The constructor must run first, because it initialises
 * the lock that the other entry points, apart from stopKinetic, take themselves.
 */
#include "display/GestureTracker.h"

#include "display/DirectDrawWarp.h"
#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"
#include "widgets/Element.h"

#include <cmath>
#include <cstdlib>

namespace {

// Tick counts wrap; their difference is taken unsigned.
double elapsedSince(DWORD earlier, DWORD now) {
    return static_cast<double>(now - earlier);
}

// The speed arrays are rings: with three slots, sample 4 overwrites slot 1.
int sampleIndex(int sample) {
    return sample % speedSamples;
}

} // namespace

GestureTracker::GestureTracker() {
    InitializeCriticalSection(&toolkit.trackerLock);
}

// Takes no lock itself; the callers in this class already hold trackerLock.
void GestureTracker::stopKinetic() {
    if (kinetic) {
        kinetic = false;
        KillTimer(toolkit.window, kineticTimer);
    }
}

void GestureTracker::onPress(int x, int y) {
    LockGuard lock(toolkit.trackerLock);
    DWORD now = GetTickCount();
    // A pending first tap keeps its release time, so the second tap is measured from there.
    if (!tapPending) {
        tapTick = now;
    }
    lastTick = now;
    horizontalDrag = doubleTap = verticalDrag = false;
    tapCandidate = pressed = true;
    downX = curX = prevX = x;
    downY = curY = prevY = consumedY = y;
    stopKinetic();
    speedX[0] = speedY[0] = 0.0;
    sampleCount = 0;
}

void GestureTracker::onMove(int x, int y) {
    LockGuard lock(toolkit.trackerLock);
    DWORD now = GetTickCount();
    double elapsed = elapsedSince(lastTick, now);
    // Leaving lastTick alone lets skipped time count towards the next move, and recordSpeed never
    // divides by zero.
    if (elapsed < minimumMoveInterval) {
        return;
    }
    if (tapCandidate && (std::abs(downX - x) > tapSlop || std::abs(downY - y) > tapSlop)) {
        tapCandidate = false;
    }
    stopKinetic();
    // Vertical wins and sticks until the next press, even over a horizontal drag already
    // recognised.
    if (verticalDrag || std::abs(downY - y) >= verticalDragDistance) {
        verticalDrag = true;
        horizontalDrag = false;
    } else if (std::abs(downX - x) > horizontalDragDistance) {
        horizontalDrag = true;
    }
    prevX = curX;
    prevY = curY;
    curX = x;
    curY = y;
    lastTick = now;
    recordSpeed(x, y, elapsed);
    sampleCount += 1;
}

// Needs prevX and prevY already shifted by onMove. Moving 12 pixels in 20 ms gives 60; only the
// vertical speed is clamped.
void GestureTracker::recordSpeed(int x, int y, double elapsed) {
    int k = sampleIndex(sampleCount);
    speedX[k] = (x - prevX) * (1.0 / elapsed) * 100.0;
    double vertical = (y - prevY) * (1.0 / elapsed) * 100.0;
    if (vertical > speedLimit) {
        vertical = speedLimit;
    } else if (vertical < -speedLimit) {
        vertical = -speedLimit;
    }
    speedY[k] = vertical;
}

void GestureTracker::onRelease() {
    LockGuard lock(toolkit.trackerLock);
    pressed = false;
    DWORD now = GetTickCount();
    double sinceMove = elapsedSince(lastTick, now);
    if (tapCandidate) {
        // tapTick holds the first tap's release here. A second release after the window counts as
        // a new first tap.
        if (tapPending && elapsedSince(tapTick, now) < doubleTapWindow) {
            tapPending = false;
            doubleTap = true;
        } else {
            tapTick = now;
            tapConsumed = false;
            tapPending = true;
        }
        tapCandidate = false;
    }
    if (sampleCount <= 2) {
        sampleCount += 1;
        return;
    }
    int n = sampleCount;
    // The sum is truncated, so 10.9 becomes 10 and starts no fling, while 8 plus 5 does.
    int summed = static_cast<int>(speedY[sampleIndex(n - 2)] + speedY[sampleIndex(n - 1)]);
    if (std::abs(summed) > flingMinimumSpeed && sinceMove < flingMaximumAge) {
        SetTimer(toolkit.window, kineticTimer, kineticPeriod, nullptr);
        kinetic = true;
        kineticStartTick = stepTick = GetTickCount();
    }
}

Element* GestureTracker::setTarget(Element* e) {
    LockGuard lock(toolkit.trackerLock);
    // Null leaves the current target in place, so it cannot be used to clear it.
    if (e == nullptr) {
        return nullptr;
    }
    horizontalDrag = false;
    stopKinetic();
    Element* old = target;
    target = e;
    tapCandidate = tapPending = doubleTap = tapConsumed = false;
    return old;
}

int GestureTracker::scrollStep() {
    LockGuard lock(toolkit.trackerLock);
    DWORD now = GetTickCount();
    if (elapsedSince(stepTick, now) < minimumStepInterval) {
        // Nothing is consumed here; the travel stays for the next call.
        return 0;
    }
    if (!kinetic) {
        int dragged = curY - consumedY;
        consumedY = curY;
        stepTick = now;
        return dragged;
    }
    if (sampleCount < 2) {
        stopKinetic();
        return 0;
    }
    return kineticStep(now);
}

// One step of the fling: the smoothed release speed over the time since the last step, slowed
// down linearly with the time since the fling began.
int GestureTracker::kineticStep(DWORD now) {
    int n = sampleCount;
    double sinceStep = elapsedSince(stepTick, now);
    double sinceFling = elapsedSince(kineticStartTick, now);
    stepTick = now;
    // The newest sample weighs double. Two samples of 300 over 20 ms give 60 pixels; 1000 ms into
    // the fling, 10 come off, leaving 50.
    double v = ((2 * speedY[sampleIndex(n - 1)] + speedY[sampleIndex(n - 2)]) * (1.0 / 3.0)) *
               sinceStep * 0.01;
    if (v > kineticStepLimit) {
        v = kineticStepLimit;
    } else if (v < -kineticStepLimit) {
        v = -kineticStepLimit;
    }
    bool negative = v < 0;
    double w =
        negative ? v + kineticDeceleration * sinceFling : v - kineticDeceleration * sinceFling;
    int step = static_cast<int>(w);
    bool crossedZero = negative ? w > 0 : w < 0;
    if (std::abs(step) < 1 || std::abs(step) > std::abs(static_cast<int>(v)) || crossedZero) {
        stopKinetic();
        // Keeps the finger's earlier travel from being returned as a drag once the fling is over.
        consumedY = curY;
        return 0;
    }
    consumedY = curY;
    return step;
}

double GestureTracker::dragSpeed() {
    LockGuard lock(toolkit.trackerLock);
    int n = sampleCount;
    if (n < 2) {
        return 0.0;
    }
    // Dividing by 300 combines the weights' sum of 3 with the change from 100 ms to 1 ms: 60 after
    // 30 gives 0.5.
    return (2 * speedX[sampleIndex(n - 1)] + speedX[sampleIndex(n - 2)]) * (1.0 / 300.0);
}

int GestureTracker::targetStep() {
    LockGuard lock(toolkit.trackerLock);
    return target != nullptr ? target->step() : 0;
}
