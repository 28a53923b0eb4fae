// A skinned button with a caption: a check box, a switch or one of three push buttons. Its look
// is a frame of a shared skin strip chosen by its state; a tap toggles it between off and on
// and posts a tapEvent.
#pragma once

#include "shell/WideString.h"
#include "widgets/Element.h"

class MyLabel;

enum ItemStyle : BYTE {
    checkboxStyle = 1,
    switchStyle = 2,
    buttonStyle = 3,
    largeButtonStyle = 4,
    smallButtonStyle = 5,
};

enum ItemState : BYTE {
    offState = 0,
    onState = 1,
    offDisabledState = 2,
    onDisabledState = 3,
    pressedOffState = 4,
    pressedOnState = 5,
    thirdState = 6,
    thirdDisabledState = 7,
};

class MyItem : public Element {
public:
    MyItem(int id, int x, int y, int style, WideString caption);

    void loadSurf() override;
    ~MyItem() override;
    void invalidate() override;
    void paint(Surface* target, int x, int y) override;
    Element* press(int x, int y) override;
    int tap() override;
    void release() override;
    void childResized(Element* child, int width, int height) override;

    void setText(WideString text);

    // The keys' focus: a focused button shows its strip's focused frame.
    void setFocused(bool focused);
    // The Action key on the focused item: down it looks pressed, up it is tapped.
    void keyPress();
    void keyRelease();

    Surface* mySurface = nullptr;
    RECT sourceRect = {};
    int frameHeight = 0;
    int frameWidth = 0;
    BYTE state = offState;
    BYTE style = 0;
    COLORREF pressedTextColor = 0x00C4C4C4;
    COLORREF disabledTextColor = 0x00808080;
    COLORREF normalTextColor = 0x00050505;
    COLORREF pressedBackColor = 0x00303030;
    COLORREF disabledBackColor = 0x00E0E0E0;
    COLORREF normalBackColor = 0x00E0E0E0;
    MyLabel* caption = nullptr;
    bool centered = false;
    bool focused = false;

private:
    bool isButton() const;
    bool isDisabled() const;
    void setState(BYTE newState);
    void createCaption(const WideString& text);
    void paintFrame(Surface* target, POINT origin);
    void paintCaption(Surface* target, POINT origin);
};
