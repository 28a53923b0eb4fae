/*
 * Builds the widget tree from the top down, Section, panel, rows and item, and leaves pointers to
 * them in the caller's TestPage, which does not own them.
 */
#include "TestPage.h"

#include "display/DirectDrawWarp.h"
#include "shell/ToolkitState.h"

namespace toolkit_test {

void buildTestPage(TestPage& page, const PageOptions& options) {
    page = TestPage{};
    page.section = new Section(toolkit.clientRect.right, u"Test page");
    page.section->scrollable = options.scrollable;
    toolkit.lpDDraw->sections.push_back(page.section);
    // Index 0 is this page only if the display had no sections before the call.
    toolkit.lpDDraw->currentSection = 0;
    page.panel = new MyPanel(toolkit.clientRect.right, u"");
    page.section->add(page.panel, 0, -1, 0);
    for (int row = 0; row < options.sliderRows; ++row) {
        auto* slider = new MySlider(10 * row + 1, sliderLeft, 0, sliderWidth, true);
        page.panel->add(slider, options.rowHeight, -1, 1);
        auto* label =
            new MyLabel(10 * row, 160, 0, u"Slide", 0, 0xFFAAAAAA, false, RGB(24, 24, 24));
        // The label goes in just ahead of its own slider: for row 1 that is index 2, after the
        // label and slider of row 0.
        page.panel->add(label, options.rowHeight, 2 * row, 1);
        page.sliders.push_back(slider);
        page.labels.push_back(label);
    }
    page.item = new MyItem(30, 47, 33, options.itemStyle, u"OK");
    page.section->add(page.item, 0, -1, 0);
}

} // namespace toolkit_test
