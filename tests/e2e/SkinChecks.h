// Compares a screenshot with the skin files and the previous screen: where the layout puts an
// element, its opaque skin pixels must show through the 5-6-5 screen and its clear ones the
// dimmed previous screen; everywhere else the dimmed previous screen shows.
#pragma once

#include "Image.h"

#include <functional>
#include <vector>

namespace e2e {

struct SkinPlacement {
    const Image* skin;
    Rect onScreen;                      // where the element lies on the screen
    std::function<Point(Point)> skinAt; // the skin pixel drawn at a screen point
    std::vector<Rect> skip;             // text and overlapping parts, checked elsewhere
    bool overBackground = true;         // clear pixels show the dimmed previous screen
};

// The screen points of a rectangle, `step` pixels apart both ways, that lie on the screen.
std::vector<Point> samplePoints(const Image& shot, Rect area, int step);

// Partly transparent skin pixels are left out: their blend depends on how often they were drawn.
::testing::AssertionResult showsSkin(const Image& shot, const Image& previousScreen,
                                     const SkinPlacement& element, int step);

// Every sampled point of `area` outside `elements` shows the dimmed previous screen.
::testing::AssertionResult showsDimmedBackground(const Image& shot, const Image& previousScreen,
                                                 Rect area, const std::vector<Rect>& elements,
                                                 int step);

// A skin image laid 1:1 with its frame `frame` (of `frameWidth`) at the element's corner.
std::function<Point(Point)> frameAt(Rect onScreen, int frame, int frameWidth);

} // namespace e2e
