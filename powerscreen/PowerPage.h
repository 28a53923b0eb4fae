// The power screen's one page: the Section titled "Haltora..." with the three slider rows and the
// "Cancel" button, composed for the screen it is on, and again after a turn of the screen.
#pragma once

#include "resources/Language.h"
#include "widgets/Section.h"

#include <array>

class MyItem;
class MyLabel;
class MyPanel;
class MySlider;

// What each row holds and does: its slider, the caption label on it, and the action the slide
// confirms.
struct PowerRow {
    int sliderId;
    int labelId;
    WideString PowerScreenCaptions::*caption;
    void (*action)();
};
extern const std::array<PowerRow, 3> powerRows;

constexpr int cancelId = 30;

class PowerPage : public Section {
public:
    explicit PowerPage(const PowerScreenCaptions& captions);

    // A turn of the screen reloads every widget for the new size; the page is composed again
    // before it is next drawn, once all of them have followed the turn.
    void paint(Surface* target, int x, int y) override;

private:
    void addRow(size_t index, const WideString& caption, int rowHeight);
    void addCancelButton(const WideString& caption, int rowHeight);
    void compose();

    MyPanel* panel_ = nullptr;
    std::array<MySlider*, 3> sliders_ = {};
    std::array<MyLabel*, 3> captions_ = {};
    MyItem* button_ = nullptr;
    SIZE composedFor_ = {};
};
