/*
 * Keeps a label's text as a picture, a text surface plus a one-bit mask, and paints by copying it
 * through the mask. setText throws both away, measures the text and makes a surface for that size;
 * the next paint that has something to show renders into it. previousColor remembers the colour
 * last rendered, so repainting in the same colour is a copy only. press, tap and release change
 * the state of a clickable label, and paint takes its colours from that state.
 */
#include "widgets/MyLabel.h"

#include "display/DirectDrawWarp.h"
#include "display/Drawing.h"
#include "shell/EventHandler.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"
#include "widgets/LabelFonts.h"
#include "widgets/ReadingOrder.h"

#include <algorithm>

namespace {

constexpr int minimumSurfaceSide = 16;
constexpr int hitSlopX = 5;
constexpr int hitSlopAbove = 10;
constexpr LONG tallestLabelInScreens = 4;
// GDI reads a COLORREF's high byte (on desktop Windows a palette index, or an invalid colour that
// draws black); a label's colour is its low three bytes.
constexpr COLORREF rgbPart = 0x00FFFFFF;

enum ClickState { normalState = 0, pressedState = 1, disabledState = 2, tappedState = 3 };

struct Colours {
    COLORREF text;
    COLORREF background;
};

Colours clickableColours(int state) {
    switch (state) {
    case pressedState:
    case tappedState:
        return {0x00C4C4C4, 0x00303030};
    case disabledState:
        return {0x00808080, 0x00F8FCF8};
    default:
        return {0x00050505, 0x00F8FCF8};
    }
}

} // namespace

MyLabel::MyLabel(int id, int x, int y, WideString text, int fontType, COLORREF textColor,
                 bool unscaled, COLORREF backgroundColor)
    : Element(id, x, y, ElementKind::label, unscaled) {
    this->text = std::move(text);
    // A provisional edge, since measuring may fall back on the label's own width. setText can
    // widen bounds but not narrow it here, so the real size is set at the end of the constructor.
    bounds.right = toolkit.clientRect.right;
    this->backgroundColor =
        backgroundColor == pageBackground ? toolkit.backgroundColor : backgroundColor;
    visible = true;
    if (toolkit.labelFontLarge == nullptr) {
        createLabelFonts();
    }
    screenRect = bounds;
    clickable = false;
    // Not one of the ClickState values: press, tap and release leave it as it is, and
    // clickableColours gives it the normal colours.
    state = -1;
    previousColor = ~textColor;
    this->textColor = textColor;
    textSurface = mask = nullptr;
    font = labelFont(fontType);
    loadSurf();
    textOffsetY = textOffsetX = 0;
    bounds.right = bounds.left + textRect.right;
    bounds.bottom = bounds.top + textRect.bottom;
}

MyLabel::~MyLabel() {
    deleteSurf(&textSurface);
    deleteSurf(&mask);
    if (captionRoom && captionRoom->ownFont != nullptr) {
        DeleteObject(captionRoom->ownFont);
    }
}

void MyLabel::loadSurf() {
    if (textSurface == nullptr) {
        setText(WideString(text), false);
    }
    // After a quarter turn the new screen height is the old width, which tells a label that
    // reached the right edge: from 480 by 800 to 800 by 480, a right edge at 480 becomes 800.
    if (bounds.right == GetSystemMetrics(SM_CYSCREEN)) {
        bounds.right = GetSystemMetrics(SM_CXSCREEN);
    }
}

void MyLabel::setText(WideString newText, bool invalidateNow) {
    text = std::move(newText);
    deleteSurf(&textSurface);
    deleteSurf(&mask);
    textSurface = new Surface{};
    mask = new Surface{};
    previousColor = ~textColor;
    // The size must be known before the surface is described. setIntoRoom adds the padding columns
    // itself; measureText does not.
    if (captionRoom) {
        setIntoRoom();
    } else {
        measureText();
        textRect.right += labelTextPadding;
    }
    DDSURFACEDESC desc = surfaceDescription(std::max<int>(textRect.right, minimumSurfaceSide),
                                            std::max<int>(textRect.bottom, minimumSurfaceSide));
    createSurf(&desc, textSurface);
    if (parent != nullptr) {
        parent->childResized(this, textRect.right, textRect.bottom);
    }
    // Without a caption room, bounds can grow here but not shrink, so after a shorter text it
    // still covers the old one.
    bounds.right = std::max(bounds.right, bounds.left + textRect.right);
    bounds.bottom = std::max(bounds.bottom, bounds.top + textRect.bottom);
    if (invalidateNow) {
        invalidate();
    }
}

// Word-wrapped within the room up to the client area's right edge; where that is too wide, within
// the label's own width. A word wider than the screen, or more lines than a few screens hold,
// is cut off: the label never grows past what can be shown.
void MyLabel::measureText() {
    HDC hdc = toolkit.backBuffer != nullptr ? toolkit.backBuffer->hdc : nullptr;
    const RECT& client = toolkit.clientRect;
    textRect = {0, 0, client.right - bounds.left, 1};
    SelectObject(hdc, font);
    DrawTextW(hdc, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | readingOrder(text));
    // DT_CALCRECT widens the rectangle for a word that does not fit the room. With the client edge
    // at 480, a word 600 wide leads to the second measuring.
    if (textRect.right > client.right) {
        textRect = {0, 0, bounds.right - bounds.left, 1};
        DrawTextW(hdc, text.c_str(), -1, &textRect,
                  DT_CALCRECT | DT_WORDBREAK | readingOrder(text));
    }
    // The longer side is the same whichever way the screen is turned, and loadSurf does not
    // measure an existing text again. On 480 by 800 the limits are 800 wide and 3200 high.
    LONG screenSide = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    textRect.right = std::min(textRect.right, screenSide);
    textRect.bottom = std::min(textRect.bottom, screenSide * tallestLabelInScreens);
}

void MyLabel::paint(Surface* target, int x, int y) {
    if (!visible) {
        return;
    }
    Colours colours = clickable ? clickableColours(state) : Colours{textColor, backgroundColor};
    paintColored(target, x, y, colours.text, colours.background);
    // paintColored leaves screenRect shifted by the text offset and perhaps clipped; press and
    // setVisible start from the label's own corner.
    screenRect.left = x + bounds.left;
    screenRect.top = y + bounds.top;
}

void MyLabel::paintColored(Surface* target, int x, int y, COLORREF newColor, COLORREF background) {
    LONG left = x + textOffsetX + bounds.left;
    LONG top = y + textOffsetY + bounds.top;
    screenRect = {left, top, left + textRect.right, top + textRect.bottom};
    if (!clipToUpdateRect()) {
        return;
    }
    if (newColor == previousColor) {
        checkResult(maskBlt(target, &screenRect, textSurface, mask, &visibleRect),
                    TEXT("MyLabel Blt(previousColor);"));
        return;
    }
    render(newColor, background);
    checkResult(maskBlt(target, &screenRect, textSurface, mask, &visibleRect),
                TEXT("MyLabel Blt(newColor);"));
}

// Clips screenRect to updateRect and finds the matching part of the text surface; false when
// nothing of the text is to be painted.
bool MyLabel::clipToUpdateRect() {
    RECT visible;
    if (!IntersectRect(&visible, &screenRect, &toolkit.updateRect)) {
        return false;
    }
    // The visible part counted from the text's own corner: text at 100 to 200 with updateRect
    // starting at 150 gives 50 to 100. This needs screenRect as it was before clipping, so it is
    // replaced only afterwards.
    visibleRect = {visible.left - screenRect.left, visible.top - screenRect.top,
                   visible.right - screenRect.left, visible.bottom - screenRect.top};
    screenRect = visible;
    return true;
}

// The text is drawn over its background colour, and the mask keyed on that colour is made at
// the first render after each setText.
void MyLabel::render(COLORREF newColor, COLORREF background) {
    previousColor = newColor;
    if (textSurface == nullptr || textSurface->hdc == nullptr) {
        return;
    }
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = background;
    DirectDrawWarp::Blt(textSurface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
    HDC hdc = textSurface->hdc;
    HGDIOBJ previousFont = SelectObject(hdc, font);
    SetTextColor(hdc, newColor & rgbPart);
    SetBkMode(hdc, TRANSPARENT);
    drawText(hdc);
    // A font must not be deleted while selected in a device context, and a fitted label deletes
    // its own font when it is fitted again or destroyed.
    SelectObject(hdc, previousFont);
    // setText leaves a mask without a bitmap. Once made, the mask serves later colours too, as the
    // shape of the text stays the same.
    if (mask == nullptr || mask->hbitmap == nullptr) {
        deleteSurf(&mask);
        mask = CreateBitmapMask(textSurface, background);
    }
}

Element* MyLabel::press(int x, int y) {
    if (!clickable) {
        return nullptr;
    }
    screenRect.right = screenRect.left + width();
    int top = toolkit.initialClientRect.top;
    bool inside = screenRect.left - hitSlopX < x && x < screenRect.right + hitSlopX &&
                  screenRect.top - top - hitSlopAbove < y && y < screenRect.top + height() - top;
    if (!inside) {
        return nullptr;
    }
    pressed = true;
    if (state == normalState || state == tappedState) {
        state = pressedState;
        invalidate();
    }
    return this;
}

int MyLabel::tap() {
    postEvent(tapEvent);
    if (state == normalState || state == pressedState) {
        state = tappedState;
        invalidate();
    }
    return 0;
}

void MyLabel::release() {
    pressed = false;
    // tap leaves tappedState, which keeps the pressed colours until this point.
    if (state == pressedState || state == tappedState) {
        state = normalState;
        invalidate();
    }
}

void MyLabel::setVisible(bool shown) {
    if (shown == visible) {
        return;
    }
    visible = shown;
    RECT& area = screenRect;
    // The area is passed on when hiding as well as when showing. It starts from the last known
    // corner: one at 500 on a 480-pixel screen gets right edge 480, so the width is -20 and
    // nothing is invalidated.
    area.right = std::min<LONG>(area.left + textOffsetX + width(), GetSystemMetrics(SM_CXSCREEN));
    area.left = std::max<LONG>(area.left, 0);
    area.bottom = std::min<LONG>(area.top + textOffsetY + height(), GetSystemMetrics(SM_CYSCREEN));
    area.top = std::max(area.top, toolkit.clientRect.top);
    bool empty = area.right - area.left <= 0 || area.bottom - area.top <= 0;
    if (!empty && toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->invalidate(&area, false);
    }
}
