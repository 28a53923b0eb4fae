// The slide-to-confirm control: a skinned track with a knob dragged from the left end to the
// right end, value 0 to 100. It posts valueEvents while the knob moves; released early, it
// coasts after a flick and then springs back to 0 on window timer 2. With the keys' focus it
// wears a ring, and the held Action key moves its knob to the end as a steady drag would.
#pragma once

#include "widgets/Element.h"

class MySlider : public Element {
public:
    MySlider(int id, int x, int y, int width, bool springBack);

    void loadSurf() override;
    ~MySlider() override = default;
    void paint(Surface* target, int x, int y) override;
    Element* press(int x, int y) override;
    int tap() override;
    int step() override;
    void release() override;

    // Moves the knob to v; v = -1 is a tick of the return animation.
    void setValue(int v);
    // The track's free part, where a caption goes: the track less the knob at rest and a
    // margin on either side, in the coordinates of the slider's origin.
    RECT captionArea() const;

    void setFocused(bool focused);
    // Action held: the knob travels to maxValue in keySlideDuration on window timer 5. Let go, it
    // springs back as after a release.
    void startKeySlide();
    void keySlideTick();
    void endKeySlide();

    int visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;
    Element* savedTarget = nullptr;
    int state = 0;
    int value = 0;
    int minValue = 0;
    int maxValue = 100;
    bool springBack = false;
    bool returning = false;
    int flingStep = 0;
    // Keep the slider horizontally centred on the screen; set by the owner.
    bool centered = false;
    bool focused = false;
    DWORD keySlideStart = 0; // GetTickCount when the Action key went down
    int keySlideFrom = 0;

private:
    // Centre of the knob at value v, from the slider's left edge.
    double knobCentre(int v) const;
    int halfKnob() const;
    void clipToUpdateRect(const RECT& onScreen, RECT& visible);
    void paintEmptyTrack(const RECT& onScreen, const RECT& visible);
    void paintFilledTrack(const RECT& onScreen, const RECT& visible);
    void paintKnob(const RECT& onScreen);
    void paintFocusRing(const RECT& onScreen, const RECT& visible);
    void startReturn();
    void animationTick(int& v);
    void finishReturnOnReload();
};

constexpr int sliderReturnPeriod = 25;   // ms
constexpr int keySlidePeriod = 25;       // ms
constexpr DWORD keySlideDuration = 1000; // ms from one end of the track to the other
