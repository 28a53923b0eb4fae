/*
 * Builds the power page and turns its slider and button events into power actions and the end of
 * the program. start() loads the captions into this object before the page copies or reads them
 * from it. Later events arrive at handleEvent(), which uses the source's id to find the row
 * holding both the action and the caption label.
 */
#include "powerscreen/PowerScreen.h"

#include "display/DirectDrawWarp.h"
#include "powerscreen/PowerPage.h"
#include "resources/Language.h"
#include "resources/Settings.h"
#include "shell/ToolkitState.h"
#include "widgets/MyLabel.h"
#include "widgets/MySlider.h"

#include <windows.h>

namespace {

// A slider's value from which its action runs, and below which its caption shows.
constexpr int actionThreshold = 99;
constexpr int captionThreshold = 10;

// Returns null for an id that belongs to no slider, such as the button's.
const PowerRow* rowOf(int sliderId) {
    for (const PowerRow& row : powerRows) {
        if (row.sliderId == sliderId) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

PowerScreen::PowerScreen(HINSTANCE instance) : EventHandler(instance, programName) {}

PowerScreen::~PowerScreen() = default;

void PowerScreen::start() {
    loadLanguage(*this);
    auto* page = new PowerPage(*this);
    toolkit.lpDDraw->sections.push_back(page);
    toolkit.lpDDraw->currentSection = 0;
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
    const PowerRow* row = rowOf(source->id);
    // The kind is tested before the cast to MySlider below.
    if (row == nullptr || source->kind != ElementKind::slider) {
        return;
    }
    int value = static_cast<MySlider*>(source)->value;
    if (value >= actionThreshold) {
        row->action();
        // This only posts the quit message, so the caption below is still updated.
        PostQuitMessage(0);
    }
    auto* label = static_cast<MyLabel*>(findLabel(row->labelId));
    if (label != nullptr) {
        // Works both ways: 10 hides the caption, and sliding back to 9 shows it again.
        label->setVisible(value < captionThreshold);
    }
}
