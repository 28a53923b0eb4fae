// Painting of MySlider: its own background from the dimmed screen copy, the empty track, the
// filled track left of the knob and the knob, composed in the back buffer and copied to the
// target within updateRect.
#include "display/DirectDrawWarp.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"
#include "widgets/MySlider.h"

#include <algorithm>

namespace {

// The track's caps are this wide; the column just inside the right cap is stretched between.
constexpr int capWidth = 10;
// The ring of the keys' focus: as thick as this in skin pixels, in the blue of the button.
constexpr int focusRingWidth = 3;
constexpr COLORREF focusRingColour = RGB(112, 116, 232);

// A run of strip columns copied onto a run of screen columns, with the rows given.
struct ColumnCopy {
    LONG sourceLeft, sourceRight;
    LONG destLeft, destRight;
};

void copyColumns(const ColumnCopy& copy, LONG sourceTop, LONG sourceBottom, const RECT& visible,
                 LPCWSTR label) {
    RECT source = {copy.sourceLeft, sourceTop, copy.sourceRight, sourceBottom};
    RECT dest = {copy.destLeft, visible.top, copy.destRight, visible.bottom};
    checkResult(DirectDrawWarp::Blt(toolkit.backBuffer, &dest, toolkit.sliderTrackImage, &source, 0,
                                    nullptr),
                label);
}

// A cap piece starting at the visible left edge, cut at the visible right edge; returns where
// the next piece starts.
LONG copyLeftPiece(LONG sourceLeft, LONG sourceRight, const RECT& visible, LONG top, LONG bottom) {
    ColumnCopy copy = {sourceLeft, sourceRight, visible.left,
                       visible.left + (sourceRight - sourceLeft)};
    if (copy.destRight > visible.right) {
        copy.sourceRight -= copy.destRight - visible.right;
        copy.destRight = visible.right;
    }
    copyColumns(copy, top, bottom, visible, TEXT("MySlider Blt(input [);"));
    return copy.destRight;
}

} // namespace

void MySlider::paint(Surface* target, int x, int y) {
    RECT onScreen = {bounds.left + x, bounds.top + y, bounds.right + x, bounds.bottom + y};
    screenRect = onScreen;
    const RECT& update = toolkit.updateRect;
    if (onScreen.top >= update.bottom || onScreen.bottom <= update.top ||
        onScreen.left >= update.right || onScreen.right <= update.left) {
        return;
    }
    RECT visible = onScreen;
    clipToUpdateRect(onScreen, visible);
    screenRect = visible;
    DirectDrawWarp::Blt(toolkit.backBuffer, &visible, toolkit.screenCopy, &visible, 0, nullptr);
    paintEmptyTrack(onScreen, visible);
    paintFilledTrack(onScreen, visible);
    paintKnob(onScreen);
    if (focused) {
        paintFocusRing(onScreen, visible);
    }
    if (visible.right - visible.left > 0 && visible.bottom != visible.top) {
        checkResult(DirectDrawWarp::Blt(target, &visible, toolkit.backBuffer, &visible, 0, nullptr),
                    TEXT("MySlider Blt(backBuffer);"));
    }
    screenRect.left = onScreen.left;
    screenRect.top = onScreen.top;
}

void MySlider::clipToUpdateRect(const RECT& onScreen, RECT& visible) {
    const RECT& update = toolkit.updateRect;
    visibleLeft = visibleTop = 0;
    visibleRight = width();
    visibleBottom = height();
    if (visible.left < update.left) {
        visibleLeft = update.left - onScreen.left;
        visible.left = update.left;
    }
    if (visible.top < update.top) {
        visibleTop = update.top - onScreen.top;
        visible.top = update.top;
    }
    if (visible.right > update.right) {
        visible.right = update.right;
        visibleRight = visible.right - onScreen.left;
    }
    if (visible.bottom > update.bottom) {
        visible.bottom = update.bottom;
        visibleBottom = visible.bottom - onScreen.top;
    }
}

// Frame `state` of the track strip: left cap, stretched middle column, right cap.
void MySlider::paintEmptyTrack(const RECT& onScreen, const RECT& visible) {
    const int frameWidth = toolkit.sliderFrameWidth;
    const LONG frameLeft = state * frameWidth;
    const LONG frameRight = (state + 1) * frameWidth;
    const int capEnd = std::min(width() - capWidth, frameWidth - capWidth);
    LONG middleLeft = visible.left;
    if (capEnd - visibleLeft > 0) {
        middleLeft = copyLeftPiece(frameLeft + visibleLeft, frameLeft + capEnd, visible, visibleTop,
                                   visibleBottom);
    }
    LONG middleRight = visible.right;
    if (visibleRight > width() - capWidth && frameWidth > capWidth) {
        LONG shown = visibleRight - (width() - capWidth);
        ColumnCopy cap = {frameRight - capWidth, frameRight - capWidth + shown,
                          onScreen.right - capWidth, visible.right};
        copyColumns(cap, visibleTop, visibleBottom, visible, TEXT("MySlider Blt(input ]);"));
        middleRight = onScreen.right - capWidth;
    }
    if (middleLeft < middleRight && frameWidth > capWidth) {
        ColumnCopy middle = {frameRight - capWidth, frameRight - capWidth + 1, middleLeft,
                             middleRight};
        copyColumns(middle, visibleTop, visibleBottom, visible, TEXT("MySlider Blt(input mdl);"));
    }
}

// Frame `state` + 1, from the left edge to the knob's centre.
void MySlider::paintFilledTrack(const RECT& onScreen, const RECT& visible) {
    const int frameWidth = toolkit.sliderFrameWidth;
    const double centre = knobCentre(value);
    if (!(centre > double(visibleLeft)) || frameWidth <= capWidth) {
        return;
    }
    const LONG frameLeft = (state + 1) * frameWidth;
    const int capEnd = std::min(static_cast<int>(centre), frameWidth - capWidth);
    LONG middleLeft = visible.left;
    if (capEnd - visibleLeft > 0) {
        middleLeft = copyLeftPiece(frameLeft + visibleLeft, frameLeft + capEnd, visible, visibleTop,
                                   visibleBottom);
    }
    LONG middleRight = static_cast<LONG>(double(onScreen.left) + centre);
    if (middleLeft < middleRight) {
        LONG column = (state + 2) * frameWidth - capWidth;
        ColumnCopy middle = {column, column + 1, middleLeft, middleRight};
        copyColumns(middle, visibleTop, visibleBottom, visible, TEXT("MySlider Blt(input mdl);"));
    }
}

// Along the inside of the slider's edges, over the track, cut to the visible part.
void MySlider::paintFocusRing(const RECT& onScreen, const RECT& visible) {
    const LONG ring = std::max<LONG>(2, scaled(focusRingWidth));
    const RECT sides[] = {
        {onScreen.left, onScreen.top, onScreen.right, onScreen.top + ring},
        {onScreen.left, onScreen.bottom - ring, onScreen.right, onScreen.bottom},
        {onScreen.left, onScreen.top + ring, onScreen.left + ring, onScreen.bottom - ring},
        {onScreen.right - ring, onScreen.top + ring, onScreen.right, onScreen.bottom - ring},
    };
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = focusRingColour;
    for (const RECT& side : sides) {
        RECT shown;
        if (IntersectRect(&shown, &side, &visible)) {
            DirectDrawWarp::Blt(toolkit.backBuffer, &shown, nullptr, nullptr, DDBLT_COLORFILL,
                                &fill);
        }
    }
}

// Drawn whole, not clipped: only the visible part reaches the target.
void MySlider::paintKnob(const RECT& onScreen) {
    const int frameWidth = toolkit.knobFrameWidth;
    const int frame = state == 0 ? 0 : 1;
    RECT source = {frame * frameWidth, 0, (frame + 1) * frameWidth, toolkit.knobHeight};
    LONG left = static_cast<LONG>(double(onScreen.left) + knobCentre(value) - double(halfKnob()));
    LONG top = onScreen.top + (toolkit.sliderHeight - toolkit.knobHeight) / 2;
    RECT dest = {left, top, left + frameWidth, top + toolkit.knobHeight};
    DirectDrawWarp::Blt(toolkit.backBuffer, &dest, toolkit.sliderKnobImage, &source, 0, nullptr);
}
