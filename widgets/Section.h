// A full-width page: a skinned title bar with the title centred on it, and below it a vertically
// scrolling content area that stacks its children. It is the gesture tracker's default target:
// its step turns the tracker's state into presses, taps, releases and scrolling. It also answers
// the device's keys: Up and Down move a focus over its sliders and buttons, Action works the
// focused one, Back cancels the page.
#pragma once

#include "shell/WideString.h"
#include "widgets/Element.h"

#include <vector>

class Section : public Element {
public:
    Section(int width, WideString title);

    void loadSurf() override;
    ~Section() override;
    void paint(Surface* target, int x, int y) override;
    Element* press(int x, int y) override;
    void add(Element* child, int a, int index, int c) override;
    int step() override;
    void childResized(Element* child, int width, int height) override;

    void updateScrollBar();

    // A key went down (again, when repeated while held) or came up.
    void keyDown(WPARAM key, bool repeated);
    void keyUp(WPARAM key);
    // Tells the application that the page was left without an answer (cancelEvent).
    void cancel();

    WideString title;
    RECT titleBarRect = {};
    RECT titleSrcRect = {};
    int scrollY = 0;
    std::vector<Element*> children;
    int shownScrollY = 0;
    bool scrollable = true;
    Element* pressedChild = nullptr;
    // The slider or button the keys work; none until Up or Down is first pressed.
    Element* focused = nullptr;
    // The Action key went down on the focused element and has not come up.
    bool actionHeld = false;

private:
    // The origin (x, y) goes through the Element constructor, which scales it in place.
    Section(int width, WideString title, int x, int y);
    void createTitleFont();
    void paintChildren(Surface* target, int x);
    void paintTitleBar(Surface* target);
    bool handleTouch();
    double viewportRatio() const;
    int scrollBy(int d, bool fingerDown);
    void markClampedStrip(int applied);
    void placeThumb(double thumb, double top);
    std::vector<Element*> focusOrder() const;
    void moveFocus(int steps);
    void workFocused(bool keyDown);
};

// Shows or hides the shared scroll-bar overlay (ToolkitState scrollBar).
void showScrollBar(bool show);

constexpr int sectionId = 100;
