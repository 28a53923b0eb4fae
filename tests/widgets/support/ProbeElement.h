// An element of a given size that records where it was painted and answers presses inside it,
// for tests of the containers and of Element's own operations.
#pragma once

#include "widgets/Element.h"

#include <vector>

namespace toolkit_test {

class ProbeElement : public Element {
public:
    ProbeElement(int id, int x, int y, int width, int height, ElementKind kind = ElementKind::item,
                 bool unscaled = true)
        : Element(id, x, y, kind, unscaled) {
        bounds.right = bounds.left + width;
        bounds.bottom = bounds.top + height;
    }

    void loadSurf() override { ++loads; }
    void paint(Surface*, int x, int y) override {
        paintedAt.push_back({x, y});
        screenRect = {x + bounds.left, y + bounds.top, x + bounds.right, y + bounds.bottom};
    }
    Element* press(int x, int y) override {
        POINT point = {x, y};
        return PtInRect(&screenRect, point) ? this : nullptr;
    }

    int tap() override {
        ++taps;
        return tapResult;
    }
    void release() override {
        ++releases;
        Element::release();
    }

    std::vector<POINT> paintedAt;
    int loads = 0;
    int taps = 0;
    int releases = 0;
    int tapResult = 0; // non-zero: the tap ends the page's step
};

} // namespace toolkit_test
