// The one touch tracker of the process. It keeps the press and the latest point, tells taps,
// double taps and the drag directions apart, measures finger speed and runs kinetic scrolling
// on window timer 1. The element that is its target reads its fields once per frame.
#pragma once

#include <windows.h>

class Element;

// Gesture thresholds, in screen pixels and milliseconds.
constexpr int tapSlop = 30;
constexpr int verticalDragDistance = 30;
constexpr int horizontalDragDistance = 150;
constexpr double doubleTapWindow = 350.0;
constexpr double minimumMoveInterval = 3.0;
constexpr double minimumStepInterval = 2.0;
constexpr double flingMaximumAge = 300.0;
constexpr int flingMinimumSpeed = 10; // pixels per 100 ms, two samples summed
constexpr double speedLimit = 500.0;  // pixels per 100 ms
constexpr double kineticStepLimit = 120.0;
constexpr double kineticDeceleration = 0.01; // pixels per step per ms since the fling
constexpr int speedSamples = 3;

class GestureTracker {
public:
    GestureTracker();

    void onPress(int x, int y);
    void onMove(int x, int y);
    void onRelease();
    void stopKinetic();
    Element* setTarget(Element* e);
    int scrollStep();
    // Smoothed horizontal finger speed in pixels per millisecond.
    double dragSpeed();
    int targetStep();

    int prevX = 0, prevY = 0;
    int downX = 0, downY = 0;
    int curX = 0, curY = 0;
    int consumedY = 0;
    bool tapConsumed = false;
    bool tapPending = false;
    bool pressed = false;
    bool tapCandidate = false;
    bool doubleTap = false;
    bool kinetic = false;
    bool horizontalDrag = false;
    DWORD lastTick = 0;
    DWORD tapTick = 0;
    DWORD kineticStartTick = 0;
    DWORD stepTick = 0;
    double speedX[speedSamples] = {};
    double speedY[speedSamples] = {};
    int sampleCount = 0;
    Element* target = nullptr;
    bool verticalDrag = false;

private:
    void recordSpeed(int x, int y, double elapsed);
    int kineticStep(DWORD now);
};
