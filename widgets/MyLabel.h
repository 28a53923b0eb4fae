// Word-wrapped text, rendered once into a surface of its own and painted through a monochrome
// mask, so that only the text pixels reach the page. It is rendered again only when asked for a
// colour other than the one it was last rendered with.
#pragma once

#include "shell/WideString.h"
#include "widgets/Element.h"

#include <optional>
#include <utility>
#include <vector>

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
    // Sets the text as a caption into `area` (in the coordinates of the label's origin) in a font
    // fontHeight pixels high: centred there, on one line, on two or cut short as it needs to stay
    // inside. The label keeps to the area and the size from then on, also for a new text.
    void fitInto(const RECT& area, int fontHeight);
    // Sets labels of one font as captions, each into its area, in the one size that suits them
    // all, no larger than largestFontHeight.
    static void fitCaptions(const std::vector<std::pair<MyLabel*, RECT>>& captions,
                            int largestFontHeight);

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
    struct CaptionRoom {
        RECT area;
        int fontHeight;
        HFONT sharedFont;        // the font the label was made with
        HFONT ownFont = nullptr; // a smaller one the caption is set in, owned
        WideString lines;        // the text as shown, line by line
    };
    std::optional<CaptionRoom> captionRoom;

    HFONT sharedFont() const { return captionRoom ? captionRoom->sharedFont : font; }
    void measureText();
    void setIntoRoom();
    void drawText(HDC hdc);
    void render(COLORREF newColor, COLORREF background);
    bool clipToUpdateRect();
};

// Columns a label's text surface has beyond the measured text.
constexpr int labelTextPadding = 5;

// Label colour that stands for the page background (ToolkitState backgroundColor).
constexpr COLORREF pageBackground = 1;
