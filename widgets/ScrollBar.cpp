// The scroll bar: a DirectDraw overlay at the right edge of the screen whose thumb shows which
// part of the Section's content is in view.
#include "shell/ToolkitState.h"
#include "widgets/Section.h"

#include <cmath>

namespace {

constexpr int barInset = 6; // from the right edge of the screen to the bar's left
constexpr int thumbWidth = 5;

IDirectDrawSurface* primaryDirectDrawSurface() {
    return toolkit.primarySurface != nullptr ? toolkit.primarySurface->ddSurface : nullptr;
}

LONG truncated(double value) {
    return static_cast<LONG>(std::trunc(value));
}

} // namespace

void showScrollBar(bool show) {
    Surface* bar = toolkit.scrollBar;
    if (bar != nullptr && bar->ddSurface != nullptr && show != toolkit.scrollBarShown) {
        bar->ddSurface->UpdateOverlay(nullptr, primaryDirectDrawSurface(), nullptr,
                                      show ? DDOVER_SHOW : DDOVER_HIDE, nullptr);
    }
    toolkit.scrollBarShown = show;
}

void Section::updateScrollBar() {
    shownScrollY = scrollY;
    const RECT& client = toolkit.clientRect;
    double viewport = client.bottom - client.top;
    double content = bounds.bottom - bounds.top - toolkit.titleBarHeight;
    double ratio = content > 0 ? viewport / content : 1.0;
    if (ratio >= 1.0) {
        if (toolkit.scrollBar != nullptr) {
            showScrollBar(false);
        }
        return;
    }
    if (toolkit.scrollBar != nullptr) {
        showScrollBar(true);
    }
    scrollable = true;

    double thumb = std::trunc(viewport * ratio);
    double range = content - viewport;
    double offset = std::trunc((viewport - thumb) * scrollY / range);
    placeThumb(thumb, client.top - offset);
}

// The overlay works in screen coordinates; m is the part of the screen below the client area.
void Section::placeThumb(double thumb, double top) {
    const RECT& client = toolkit.clientRect;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    double m = screenHeight - client.bottom;
    RECT destination = {screenWidth - barInset, truncated(top + m), screenWidth - 1,
                        truncated(thumb + top + m)};
    RECT source = {0, 0, thumbWidth, truncated(thumb)};
    if (destination.top - m < client.top) {
        destination.top = truncated(client.top + m);
    }
    if (destination.bottom > screenHeight) {
        destination.bottom = screenHeight - 1;
    }
    if (destination.bottom - destination.top < 1 || toolkit.scrollBar == nullptr) {
        return;
    }
    toolkit.scrollBar->ddSurface->UpdateOverlay(&source, primaryDirectDrawSurface(), &destination,
                                                DDOVER_SHOW, nullptr);
}
