#include "powerscreen/PowerPage.h"

#include "powerscreen/PowerActions.h"
#include "shell/ToolkitState.h"
#include "widgets/MyItem.h"
#include "widgets/MyLabel.h"
#include "widgets/MyPanel.h"
#include "widgets/MySlider.h"

#include <algorithm>
#include <utility>
#include <vector>

const std::array<PowerRow, 3> powerRows = {{
    {1, 0, &PowerScreenCaptions::turnOffCaption, turnOffDevice},
    {11, 10, &PowerScreenCaptions::restartCaption, restartDevice},
    {21, 20, &PowerScreenCaptions::sleepCaption, sleepDevice},
}};

namespace {

constexpr WCHAR pageTitle[] = TEXT("Haltora...");

// Skin geometry of the page (480 pixels wide); the widgets scale it.
constexpr int sliderX = 40;
constexpr int sliderWidth = 400;
constexpr int labelX = 160;
constexpr int panelTop = 50;
constexpr int buttonX = 47;
// The caption's size on the screen the skin was drawn for: 9 points at 192 pixels an inch.
constexpr int captionFontHeight = 24;
constexpr int appendIndex = -1;
constexpr int unusedPanelFlag = 1;

constexpr COLORREF captionTextColor = 0xFFAAAAAA; // grey RGB(170, 170, 170)
constexpr COLORREF captionBackground = 0x181818;
constexpr COLORREF buttonTextColor = 0xDDDDDD;  // RGB(221, 221, 221)
constexpr COLORREF buttonBackground = 0xE87470; // RGB(112, 116, 232)
constexpr int smallLabelFont = 0;

// Rows are lower on the screens where three rows and the button would not fit otherwise; the
// value is in skin geometry.
int rowHeightFor(int screenHeight) {
    switch (screenHeight) {
    case 480:
        return 90;
    case 320:
        return 75;
    default:
        return 100;
    }
}

// Where the panel, its rows and the button go below the title bar, in pixels of this screen.
struct RowPlacement {
    int panelTop;
    int rowHeight;
    int buttonTop; // below the panel
};

// At the skin's own size the rows keep the height chosen by the screen's height. Where the skin
// was shrunk, the tracks and the button share the height under the title bar evenly: one gap
// above the first track, between the tracks, above the button and below it.
RowPlacement placeRowsOnScreen(int trackHeight, int buttonHeight) {
    const RECT& client = toolkit.clientRect;
    if (toolkit.scaleFactor >= 1.0) {
        int rowHeight = rowHeightFor(client.bottom);
        return {scaled(panelTop), scaled(rowHeight), scaled(rowHeight / 3)};
    }
    int rowCount = static_cast<int>(powerRows.size());
    int spare = (client.bottom - client.top) - rowCount * trackHeight - buttonHeight;
    int gap = std::max(0, spare / (rowCount + 2));
    return {gap, trackHeight + gap, 0};
}

} // namespace

PowerPage::PowerPage(const PowerScreenCaptions& captions)
    : Section(toolkit.clientRect.right, pageTitle) {
    scrollable = false;
    int rowHeight = rowHeightFor(toolkit.clientRect.bottom);
    panel_ = new MyPanel(toolkit.clientRect.right, WideString());
    add(panel_, 0, appendIndex, 0);
    for (size_t i = 0; i < powerRows.size(); ++i) {
        addRow(i, captions.*powerRows[i].caption, rowHeight);
    }
    addCancelButton(captions.cancelCaption, rowHeight);
    compose();
}

void PowerPage::paint(Surface* target, int x, int y) {
    if (GetSystemMetrics(SM_CXSCREEN) != composedFor_.cx ||
        GetSystemMetrics(SM_CYSCREEN) != composedFor_.cy) {
        compose();
    }
    Section::paint(target, x, y);
}

// The slider starts a row of the panel, and its caption shares that row.
void PowerPage::addRow(size_t index, const WideString& caption, int rowHeight) {
    const PowerRow& row = powerRows[index];
    auto* slider = new MySlider(row.sliderId, sliderX, 0, sliderWidth, true);
    slider->centered = true;
    centreOnScreen(*slider);
    panel_->add(slider, rowHeight, appendIndex, unusedPanelFlag);
    auto* label = new MyLabel(row.labelId, labelX, 0, caption, smallLabelFont, captionTextColor,
                              false, captionBackground);
    panel_->add(label, rowHeight, static_cast<int>(2 * index), unusedPanelFlag);
    sliders_[index] = slider;
    captions_[index] = label;
}

void PowerPage::addCancelButton(const WideString& caption, int rowHeight) {
    button_ = new MyItem(cancelId, buttonX, rowHeight / 3, largeButtonStyle, caption);
    button_->normalTextColor = buttonTextColor;
    button_->pressedTextColor = buttonTextColor;
    button_->normalBackColor = buttonBackground;
    button_->pressedBackColor = buttonBackground;
    button_->centered = true;
    centreOnScreen(*button_);
    add(button_, 0, appendIndex, 0);
}

// Each caption goes into its track's free part; then the rows and the button are placed, and
// the page takes the height of the title bar and its children, as when they were added.
void PowerPage::compose() {
    composedFor_ = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    std::vector<std::pair<MyLabel*, RECT>> captions;
    for (size_t i = 0; i < sliders_.size(); ++i) {
        captions.emplace_back(captions_[i], sliders_[i]->captionArea());
    }
    MyLabel::fitCaptions(captions, scaled(captionFontHeight));
    int buttonHeight = button_->height();
    RowPlacement placement = placeRowsOnScreen(toolkit.sliderHeight, buttonHeight);
    panel_->bounds.top = placement.panelTop;
    panel_->reserveRows(placement.rowHeight);
    button_->bounds.top = placement.buttonTop;
    button_->bounds.bottom = placement.buttonTop + buttonHeight;
    bounds.bottom = bounds.top + toolkit.titleBarHeight;
    for (Element* child : children) {
        bounds.bottom += child->bounds.bottom;
    }
    int viewport = toolkit.clientRect.bottom - toolkit.initialClientRect.top;
    scrollY = std::clamp(scrollY, std::min(0, viewport - height()), 0);
}
