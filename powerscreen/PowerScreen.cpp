#include "powerscreen/PowerScreen.h"

#include "display/DirectDrawWarp.h"
#include "powerscreen/PowerActions.h"
#include "resources/Language.h"
#include "resources/Settings.h"
#include "shell/ToolkitState.h"
#include "widgets/MyItem.h"
#include "widgets/MyLabel.h"
#include "widgets/MyPanel.h"
#include "widgets/MySlider.h"
#include "widgets/Section.h"

#include <windows.h>

namespace {

constexpr WCHAR pageTitle[] = TEXT("Haltora...");
constexpr int cancelId = 30;

// Skin geometry of the page (480 pixels wide); the widgets scale it.
constexpr int sliderX = 40;
constexpr int sliderWidth = 400;
constexpr int labelX = 160;
constexpr int captionBandHeight = 77;
constexpr int buttonX = 47;
constexpr int appendIndex = -1;
constexpr int unusedPanelFlag = 1;

constexpr COLORREF captionTextColor = 0xFFAAAAAA; // grey RGB(170, 170, 170)
constexpr COLORREF captionBackground = 0x181818;
constexpr COLORREF buttonTextColor = 0xDDDDDD;  // RGB(221, 221, 221)
constexpr COLORREF buttonBackground = 0xE87470; // RGB(112, 116, 232)
constexpr int smallLabelFont = 0;

// A slider's value from which its action runs, and below which its caption shows.
constexpr int actionThreshold = 99;
constexpr int captionThreshold = 10;

struct Row {
    int sliderId;
    int labelId;
    WideString PowerScreenCaptions::*caption;
    int sliderIndex; // where the slider lands in the panel; its label goes right after it
    void (*action)();
};

const Row rows[] = {
    {1, 0, &PowerScreenCaptions::turnOffCaption, 0, turnOffDevice},
    {11, 10, &PowerScreenCaptions::restartCaption, 2, restartDevice},
    {21, 20, &PowerScreenCaptions::sleepCaption, 4, sleepDevice},
};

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

int scaledLength(int skinLength) {
    return int(double(skinLength) * toolkit.scaleFactor);
}

const Row* rowOf(int sliderId) {
    for (const Row& row : rows) {
        if (row.sliderId == sliderId) {
            return &row;
        }
    }
    return nullptr;
}

void addSliderRow(MyPanel& panel, const Row& row, const WideString& caption, int rowHeight) {
    panel.add(new MySlider(row.sliderId, sliderX, 0, sliderWidth, true), rowHeight, appendIndex,
              unusedPanelFlag);
    auto* label = new MyLabel(row.labelId, labelX, 0, caption, smallLabelFont, captionTextColor,
                              false, captionBackground);
    // Centre the caption on the part of the track right of the label's origin.
    int textHeight = label->textRect.bottom - label->textRect.top;
    int textWidth = label->textRect.right - label->textRect.left;
    label->textOffsetY = (scaledLength(captionBandHeight) - textHeight) / 2;
    label->textOffsetX = (scaledLength(sliderWidth) - scaledLength(labelX) - textWidth) / 2;
    panel.add(label, rowHeight, row.sliderIndex, unusedPanelFlag);
}

MyItem* makeCancelButton(const WideString& caption, int rowHeight) {
    auto* button = new MyItem(cancelId, buttonX, rowHeight / 3, largeButtonStyle, caption);
    button->normalTextColor = buttonTextColor;
    button->pressedTextColor = buttonTextColor;
    button->normalBackColor = buttonBackground;
    button->pressedBackColor = buttonBackground;
    button->centered = true;
    int width = button->bounds.right - button->bounds.left;
    button->bounds.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    button->bounds.right = button->bounds.left + width;
    return button;
}

} // namespace

PowerScreen::PowerScreen(HINSTANCE instance) : EventHandler(instance, programName) {}

PowerScreen::~PowerScreen() = default;

void PowerScreen::start() {
    loadLanguage(*this);
    auto* page = new Section(toolkit.clientRect.right, pageTitle);
    page->scrollable = false;
    int rowHeight = rowHeightFor(toolkit.clientRect.bottom);
    toolkit.lpDDraw->sections.push_back(page);
    toolkit.lpDDraw->currentSection = 0;

    auto* panel = new MyPanel(toolkit.clientRect.right, WideString());
    page->add(panel, 0, appendIndex, 0);
    for (const Row& row : rows) {
        addSliderRow(*panel, row, this->*row.caption, rowHeight);
    }
    page->add(makeCancelButton(cancelCaption, rowHeight), 0, appendIndex, 0);
    toolkit.lpDDraw->setIdleTimeout(readTimeoutSeconds());
}

void PowerScreen::handleEvent(Element* source, int type) {
    if (source == nullptr) {
        return;
    }
    if ((type == tapEvent && source->id == cancelId) || type == cancelEvent) {
        PostQuitMessage(0);
    }
    if (type != tapEvent && type != valueEvent) {
        return;
    }
    const Row* row = rowOf(source->id);
    if (row == nullptr || source->kind != ElementKind::slider) {
        return;
    }
    int value = static_cast<MySlider*>(source)->value;
    if (value >= actionThreshold) {
        row->action();
        PostQuitMessage(0);
    }
    auto* label = static_cast<MyLabel*>(findLabel(row->labelId));
    if (label != nullptr) {
        label->setVisible(value < captionThreshold);
    }
}
