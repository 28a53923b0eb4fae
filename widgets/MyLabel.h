// Word-wrapped text, rendered once into a surface of its own and painted through a monochrome
// mask, so that only the text pixels reach the page. It is rendered again only when asked for a
// colour other than the one it was last rendered with.
#pragma once

#include "shell/WideString.h"
#include "widgets/Element.h"

class MyLabel : public Element {
public:
    // backgroundColor 1 takes the page background colour; fontType 1 is the 10-point font,
    // 2 the italic one, any other the 9-point one.
    MyLabel(int id, int x, int y, WideString text, int fontType, COLORREF textColor, bool unscaled,
            COLORREF backgroundColor);

    void loadSurf() override;
    ~MyLabel() override;
    void paint(Surface* target, int x, int y) override;
    Element* press(int x, int y) override;
    int tap() override;
    void release() override;
    virtual void paintColored(Surface* target, int x, int y, COLORREF newColor,
                              COLORREF backgroundColor);

    void setText(WideString text, bool invalidateNow);
    void setVisible(bool visible);

    HFONT font = nullptr;
    Surface* textSurface = nullptr;
    Surface* mask = nullptr;
    WideString text;
    RECT visibleRect = {};
    RECT textRect = {};
    COLORREF previousColor = 0;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    bool visible = true;
    int textOffsetY = 0, textOffsetX = 0;
    bool clickable = false;
    int state = -1;

private:
    void measureText();
    void render(COLORREF newColor, COLORREF background);
    bool clipToUpdateRect();
};

// Label colour that stands for the page background (ToolkitState backgroundColor).
constexpr COLORREF pageBackground = 1;
