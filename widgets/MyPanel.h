// A container that lays its children out in rows. A child starts a new row or shares the row of
// the child before it; a shared row is as high as its highest member, and every member is
// painted at the row's top-left corner. The panel's growth is passed on to its parent.
#pragma once

#include "shell/WideString.h"
#include "widgets/Element.h"

#include <vector>

class MyPanel : public Element {
public:
    // A width of 0 or less spans the client width.
    MyPanel(int width, WideString caption);

    void loadSurf() override;
    ~MyPanel() override;
    void paint(Surface* target, int x, int y) override;
    Element* press(int x, int y) override;
    // index -1 (or any value outside the children) appends a new row; the index of a child puts
    // the new child right after it, in its row. The last argument is not used.
    void add(Element* child, int minRowHeight, int index, int flag) override;
    void childResized(Element* child, int width, int height) override;
    // Reserves every row again, from the panel's top: at least `height` pixels of this screen,
    // or its highest member's height when that is more. The parent is not told.
    void reserveRows(int height);

    WideString caption;
    std::vector<Element*> children;
    std::vector<int> rowHeights;
    std::vector<bool> startsRow;

private:
    MyPanel(int width, WideString caption, int x, int y);
    void followScreenWidth();
    int insertIntoRow(Element* child, int height, int index);
    int rowHeightAround(int index) const;
};

constexpr int panelId = -1;
