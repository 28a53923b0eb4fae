// A small page like the power screen's: a Section holding a MyPanel with slider rows, each with
// its caption label on the same row, and a MyItem below the panel.
#pragma once

#include "widgets/MyItem.h"
#include "widgets/MyLabel.h"
#include "widgets/MyPanel.h"
#include "widgets/MySlider.h"
#include "widgets/Section.h"

#include <vector>

namespace toolkit_test {

struct PageOptions {
    int sliderRows = 1;
    int rowHeight = 100;
    int itemStyle = checkboxStyle;
    bool scrollable = false;
};

struct TestPage {
    Section* section = nullptr;
    MyPanel* panel = nullptr;
    std::vector<MySlider*> sliders;
    std::vector<MyLabel*> labels;
    MyItem* item = nullptr;
};

// Builds the page into `page` and makes it the display's current Section, as the power screen
// does. Slider r has id 10 * r + 1, its label 10 * r; the item has id 30.
void buildTestPage(TestPage& page, const PageOptions& options = {});

// Where things are on a 480-wide screen with the test skin (scale 1).
constexpr int contentTop = 40;               // below the 40-pixel title bar
constexpr int firstRowTop = contentTop + 50; // the panel starts 50 below the content top
constexpr int sliderLeft = 40;
constexpr int sliderWidth = 400;
// The centre of the knob at value v, in screen pixels.
constexpr double knobCentreX(int v) {
    return sliderLeft + v * (sliderWidth - 60) / 100.0 + 30;
}

} // namespace toolkit_test
