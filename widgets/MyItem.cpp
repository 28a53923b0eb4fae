/*
 * Draws an item as one frame of a shared strip plus a caption label that the item owns, and turns
 * presses, taps and keys into state changes. press or keyPress moves off and on to their pressed
 * forms; tap then toggles, while release without a tap goes back. setState stores the new state
 * and invalidates, and the next paint picks frame and caption colours from it. paint records the
 * item's screen position in screenRect, which press and invalidate later measure from.
 */
#include "widgets/MyItem.h"

#include "display/DirectDrawWarp.h"
#include "shell/Errors.h"
#include "shell/EventHandler.h"
#include "shell/ToolkitState.h"
#include "widgets/ItemStrips.h"
#include "widgets/MyLabel.h"

#include <algorithm>

namespace {
constexpr int hitSlopX = 5;
constexpr int hitSlopAbove = 10;
constexpr int captionGap = 6; // between a box and its caption, in skin pixels
constexpr int smallFont = 0;
constexpr int largeFont = 1;
} // namespace

MyItem::MyItem(int id, int x, int y, int style, WideString caption)
    : Element(id, x, y, ElementKind::item, false) {
    centered = false;
    this->caption = nullptr;
    this->style = static_cast<BYTE>(style);
    state = offState;
    // The strips must be loaded before their sizes are read below, and bounds must be set before
    // setText, which centres the caption by width() and height().
    MyItem::loadSurf();
    if (!isItemStyle(style)) {
        showError(TEXT("Can't create this Item."), TEXT("Wrong parameter"), true);
        return;
    }
    ItemStrip strip = itemStrip(style, false);
    frameHeight = strip.height;
    frameWidth = strip.frameWidth;
    mySurface = strip.image;
    bounds.bottom = bounds.top + frameHeight;
    bounds.right = bounds.left + frameWidth;
    if (!caption.empty()) {
        setText(std::move(caption));
    }
    screenRect = bounds;
}

// The caption is the item's own; it is painted by the item and goes with it.
MyItem::~MyItem() {
    delete caption;
}

// Relies on the order of ItemStyle: the boxes (1 and 2) lie below buttonStyle (3), so a style
// added above it counts as a button.
bool MyItem::isButton() const {
    return style >= buttonStyle;
}

bool MyItem::isDisabled() const {
    return state == offDisabledState || state == onDisabledState || state == thirdDisabledState;
}

void MyItem::loadSurf() {
    loadItemStrips(style);
    if (centered) {
        centreOnScreen(*this);
    }
}

void MyItem::setText(WideString text) {
    if (caption != nullptr) {
        caption->setText(std::move(text), true);
        if (isButton()) {
            // The text width is subtracted from the button's: 100 pixels with 40 pixels of text
            // give (100 - 40) / 2 = 30. A new text has a new width, so this is redone each time.
            caption->textOffsetX = (width() + caption->textRect.left - caption->textRect.right) / 2;
        }
    } else {
        createCaption(text);
    }
    caption->textOffsetY = (height() + caption->textRect.top - caption->textRect.bottom) / 2;
    caption->clickable = true;
    caption->parent = this;
    invalidate();
}

// Buttons centre their caption on themselves; a box has it on its right.
void MyItem::createCaption(const WideString& text) {
    if (isButton()) {
        int fontType = style == largeButtonStyle ? largeFont : smallFont;
        caption = new MyLabel(-1, 0, 0, text, fontType, 0, true, pageBackground);
        caption->textOffsetX = (width() + caption->textRect.left - caption->textRect.right) / 2;
    } else {
        // Only the gap is scaled, as frameWidth is already in strip pixels: at scale 2 and frame
        // width 40, x is 52. The label is built unscaled so that this is not scaled again.
        int x = static_cast<int>(captionGap * toolkit.scaleFactor + frameWidth);
        caption = new MyLabel(-1, x, 0, text, smallFont, 0, true, pageBackground);
    }
}

void MyItem::paint(Surface* target, int x, int y) {
    POINT origin = {x + bounds.left, y + bounds.top};
    paintFrame(target, origin);
    // paintFrame may have clipped screenRect to updateRect. Left and top go back to the item's
    // true corner, as press and invalidate work out the rest from them.
    screenRect.left = origin.x;
    screenRect.top = origin.y;
    if (caption != nullptr) {
        paintCaption(target, origin);
    }
}

// The frame of the strip that the state picks, cut to updateRect.
void MyItem::paintFrame(Surface* target, POINT origin) {
    bool third = usesThirdStateStrip(style, state);
    ItemStrip strip = itemStrip(style, third);
    int stripFrameWidth = third ? strip.frameWidth : frameWidth;
    int stripFrameHeight = third ? strip.height : frameHeight;
    int frame = itemFrame(style, state, focused);
    RECT whole = {origin.x, origin.y, origin.x + stripFrameWidth, origin.y + stripFrameHeight};
    screenRect = whole;
    const RECT& update = toolkit.updateRect;
    if (whole.top >= update.bottom || whole.bottom <= update.top || whole.left >= update.right ||
        whole.right <= update.left) {
        return;
    }
    screenRect = {std::max(whole.left, update.left), std::max(whole.top, update.top),
                  std::min(whole.right, update.right), std::min(whole.bottom, update.bottom)};
    // Cuts the frame by as much as the target was cut: frame 2 of width 40, drawn at 100 to 140
    // with updateRect starting at 110, is read from 90 to 120.
    sourceRect = {frame * stripFrameWidth + (screenRect.left - whole.left),
                  screenRect.top - whole.top,
                  (frame + 1) * stripFrameWidth - (whole.right - screenRect.right),
                  height() - (whole.bottom - screenRect.bottom)};
    // An empty updateRect inside the item passes the overlap test above but leaves nothing to
    // copy.
    if (screenRect.right > screenRect.left && screenRect.bottom > screenRect.top) {
        checkResult(DirectDrawWarp::Blt(target, &screenRect, strip.image, &sourceRect, 0, nullptr),
                    TEXT("MyItem Blt(mySurface);"));
    }
}

// In the colours of the state: pressed (buttons only), disabled, or normal.
void MyItem::paintCaption(Surface* target, POINT origin) {
    bool pressedButton = isButton() && (state == pressedOffState || state == pressedOnState);
    if (pressedButton) {
        caption->paintColored(target, origin.x, origin.y, pressedTextColor, pressedBackColor);
    } else if (isDisabled()) {
        caption->paintColored(target, origin.x, origin.y, disabledTextColor, disabledBackColor);
    } else {
        caption->paintColored(target, origin.x, origin.y, normalTextColor, normalBackColor);
    }
}

Element* MyItem::press(int x, int y) {
    int hitWidth = std::max<int>(width(), caption != nullptr ? caption->bounds.right : 0);
    screenRect.right = screenRect.left + hitWidth;
    int top = toolkit.initialClientRect.top;
    // Subtracting top puts the item's screen position into the coordinates of y. With
    // screenRect.top 126, top 26 and height 40, y from 91 to 139 hits; the slop is added above and
    // at the sides, not below.
    bool inside = screenRect.left - hitSlopX < x && x < screenRect.left + hitWidth + hitSlopX &&
                  screenRect.top - top - hitSlopAbove < y && y < screenRect.top + height() - top;
    if (!inside) {
        return nullptr;
    }
    // A disabled item takes the press too, but keeps its state, and its tap posts nothing.
    pressed = true;
    if (state == offState) {
        setState(pressedOffState);
    } else if (state == onState) {
        setState(pressedOnState);
    }
    return this;
}

int MyItem::tap() {
    if (!isDisabled()) {
        postEvent(tapEvent);
    }
    switch (state) {
    case offState:
    case pressedOffState:
    case thirdState:
        setState(onState);
        break;
    case onState:
    case pressedOnState:
        setState(offState);
        break;
    default:
        break;
    }
    return 0;
}

void MyItem::release() {
    pressed = false;
    // After a tap the state is already plain off or on, so only a press given up without one is
    // undone here.
    if (state == pressedOffState) {
        setState(offState);
    } else if (state == pressedOnState) {
        setState(onState);
    }
}

void MyItem::setFocused(bool focused) {
    if (this->focused != focused) {
        this->focused = focused;
        invalidate();
    }
}

void MyItem::keyPress() {
    if (state == offState) {
        setState(pressedOffState);
    } else if (state == onState) {
        setState(pressedOnState);
    }
}

void MyItem::keyRelease() {
    tap();
}

void MyItem::setState(BYTE newState) {
    state = newState;
    invalidate();
}

void MyItem::invalidate() {
    bool boxWithCaption = !isButton() && caption != nullptr;
    // Right and bottom are worked out again from left and top, then held to the screen; a
    // rectangle with nothing left is not passed on.
    LONG right = screenRect.left + width() + (boxWithCaption ? caption->bounds.right : 0);
    screenRect.right = std::min<LONG>(right, GetSystemMetrics(SM_CXSCREEN));
    screenRect.left = std::max<LONG>(screenRect.left, 0);
    screenRect.bottom = std::min<LONG>(screenRect.top + height(), GetSystemMetrics(SM_CYSCREEN));
    screenRect.top = std::max(screenRect.top, toolkit.clientRect.top);
    bool empty = screenRect.right - screenRect.left <= 0 || screenRect.bottom - screenRect.top <= 0;
    if (!empty && toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->invalidate(&screenRect, !isButton());
    }
}

void MyItem::childResized(Element* child, int width, int height) {
    if (!isButton() || child == nullptr || child != caption) {
        return;
    }
    if (width > this->width()) {
        caption->bounds.right = caption->bounds.left + this->width();
    }
    if (height > this->height()) {
        caption->bounds.bottom = caption->bounds.top + this->height();
    }
}
