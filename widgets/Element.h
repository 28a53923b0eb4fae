// The abstract widget: a rectangle, an identifier, a kind, a parent, a pressed flag and the
// gesture tracker, with the ten operations through which containers, the display core and the
// tracker drive every widget. Widgets report user actions as thread messages to the
// application (WM_USER, wParam the event type, lParam the element).
#pragma once

#include "display/Surface.h"

#include <windows.h>

#include <vector>

class GestureTracker;

enum class ElementKind : int {
    item = 3,
    label = 4,
    panel = 5,
    section = 8,
    slider = 9,
};

class Element {
public:
    // The ten operations, in this order in every widget.
    virtual void loadSurf() = 0;
    virtual ~Element();
    virtual void invalidate();
    virtual void paint(Surface* target, int x, int y) = 0;
    virtual Element* press(int x, int y) = 0;
    virtual int tap();
    virtual void add(Element* child, int a, int b, int c);
    virtual int step();
    virtual void release();
    virtual void childResized(Element* child, int width, int height);

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    int width() const { return bounds.right - bounds.left; }
    int height() const { return bounds.bottom - bounds.top; }

    RECT bounds = {};
    RECT screenRect = {};
    bool pressed = false;
    GestureTracker* tracker = nullptr;
    int id = 0;
    ElementKind kind;
    Element* parent = nullptr;

protected:
    // Unless unscaled, x and y are replaced by their values at the toolkit's scale factor; the
    // subclass constructor continues from the same variables.
    Element(int id, int& x, int& y, ElementKind kind, bool unscaled);

    // Posts a widget event (tapEvent or valueEvent) to the program's own thread.
    void postEvent(int type);
};

// The element the first child that accepts a press at (x, y) names; null if none does.
Element* pressFirst(const std::vector<Element*>& children, int x, int y);

// The first live label with this identifier, in order of construction; null if there is none.
Element* findLabel(int id);

// After a change of screen size: new work surfaces, and every element reloads its own.
void reloadSurfaces();

// A one-bit mask of the source: 1 where its pixel equals keyColour, 0 elsewhere. The caller
// frees it with deleteSurf.
Surface* CreateBitmapMask(Surface* source, COLORREF keyColour);

// A length of the 480-pixel skin geometry on this screen, truncated toward zero.
int scaled(int value);

// Moves an element sideways so that it is centred on the screen, keeping its width; one wider
// than the screen moves left.
void centreOnScreen(Element& element);
