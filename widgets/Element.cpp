/*
 * Holds what widgets have in common: registration in the toolkit's element list, bounds, redraw
 * requests and default reactions to input. Construction adds an element to the list and
 * destruction takes it out. All elements share one tracker, made by the first that needs it.
 * Events are posted to the thread's message queue rather than delivered directly, so they are
 * handled after the current call has returned.
 */
#include "widgets/Element.h"

#include "display/DirectDrawWarp.h"
#include "display/GestureTracker.h"
#include "shell/EventHandler.h"
#include "shell/ToolkitState.h"

#include <algorithm>
#include <new>

// The first child in list order to accept the press wins, and null entries are skipped. The result
// is whatever that child returns, which need not be the child itself.
Element* pressFirst(const std::vector<Element*>& children, int x, int y) {
    for (Element* child : children) {
        if (child == nullptr) {
            continue;
        }
        if (Element* accepted = child->press(x, y)) {
            return accepted;
        }
    }
    return nullptr;
}

// The cast cuts the fraction off: 33 at a scale of 1.5 gives 49.
int scaled(int value) {
    return static_cast<int>(value * toolkit.scaleFactor);
}

void centreOnScreen(Element& element) {
    int width = element.width();
    element.bounds.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    element.bounds.right = element.bounds.left + width;
}

// x and y are references and are scaled in place, so a derived constructor goes on with the scaled
// values. The bounds start with no width or height.
Element::Element(int id, int& x, int& y, ElementKind kind, bool unscaled) : kind(kind) {
    if (!unscaled) {
        x = scaled(x);
        y = scaled(y);
    }
    toolkit.elements.push_back(this);
    this->id = id;
    parent = nullptr;
    bounds = {x, y, x, y};
    screenRect = {0, 0, 0, 0};
    pressed = false;
    if (toolkit.tracker == nullptr) {
        toolkit.tracker = new (std::nothrow) GestureTracker();
    }
    tracker = toolkit.tracker;
}

Element::~Element() {
    auto& elements = toolkit.elements;
    auto found = std::find(elements.begin(), elements.end(), this);
    if (found != elements.end()) {
        elements.erase(found);
    }
}

void Element::invalidate() {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The right edge is worked out before the left one is clamped. With left -20 and width 100 it
    // is 80; in the other order it would be 100. The same holds for bottom and top.
    screenRect.right = std::min<LONG>(screenRect.left + width(), screenWidth);
    screenRect.left = std::max<LONG>(screenRect.left, 0);
    screenRect.bottom = std::min<LONG>(screenRect.top + height(), screenHeight);
    screenRect.top = std::max(screenRect.top, toolkit.clientRect.top);
    // An element wholly off the screen ends up with a negative size: left 500 on a 480 wide screen
    // gives -20.
    bool empty = screenRect.right - screenRect.left <= 0 || screenRect.bottom - screenRect.top <= 0;
    if (!empty && toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->invalidate(&screenRect, true);
    }
}

int Element::tap() {
    postEvent(tapEvent);
    // Zero lets the page's step carry on after the tap.
    return 0;
}

void Element::add(Element*, int, int, int) {
    MessageBoxW(nullptr,
                TEXT("You try to add an element to another element witch can not contain other ")
                    TEXT("component !"),
                TEXT("Error : Element.add virtual !"), MB_ICONWARNING);
}

int Element::step() {
    return 0;
}

void Element::release() {
    pressed = false;
}

void Element::childResized(Element*, int width, int height) {
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
}

// The message carries the bare pointer, so the element must still exist when the message is
// handled.
void Element::postEvent(int type) {
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, static_cast<WPARAM>(type),
                       reinterpret_cast<LPARAM>(this));
}
