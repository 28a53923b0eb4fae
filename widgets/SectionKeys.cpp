// The page's answer to the device's keys. Up and Down move the focus over its sliders and
// buttons in the order they are shown, stopping at the ends; nothing has it until one of them is
// first pressed. Action works the focused element while it is held, Back cancels the page.
#include "shell/EventHandler.h"
#include "widgets/MyItem.h"
#include "widgets/MyPanel.h"
#include "widgets/MySlider.h"
#include "widgets/Section.h"

#include <algorithm>

namespace {

bool takesFocus(const Element* element) {
    return element->kind == ElementKind::slider || element->kind == ElementKind::item;
}

void showFocus(Element* element, bool focused) {
    if (element == nullptr) {
        return;
    }
    if (element->kind == ElementKind::slider) {
        static_cast<MySlider*>(element)->setFocused(focused);
    } else if (element->kind == ElementKind::item) {
        static_cast<MyItem*>(element)->setFocused(focused);
    }
}

} // namespace

void Section::keyDown(WPARAM key, bool repeated) {
    switch (key) {
    case VK_DOWN:
        moveFocus(1);
        break;
    case VK_UP:
        moveFocus(-1);
        break;
    case VK_RETURN:
        if (!repeated && !actionHeld && focused != nullptr) {
            workFocused(true);
        }
        break;
    case VK_ESCAPE:
        if (!repeated) {
            cancel();
        }
        break;
    default:
        break;
    }
}

void Section::keyUp(WPARAM key) {
    if (key == VK_RETURN && actionHeld) {
        workFocused(false);
    }
}

void Section::cancel() {
    postEvent(cancelEvent);
}

// The page's children, a panel standing for its own children.
std::vector<Element*> Section::focusOrder() const {
    std::vector<Element*> order;
    for (Element* child : children) {
        if (child->kind == ElementKind::panel) {
            const auto& rows = static_cast<MyPanel*>(child)->children;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(order), takesFocus);
        } else if (takesFocus(child)) {
            order.push_back(child);
        }
    }
    return order;
}

// From no focus, Down goes to the first element and Up to the last. A held Action key lets go
// of the element it works before the focus leaves it.
void Section::moveFocus(int steps) {
    std::vector<Element*> order = focusOrder();
    if (order.empty()) {
        return;
    }
    auto at = std::find(order.begin(), order.end(), focused);
    int index = 0;
    if (at == order.end()) {
        index = steps > 0 ? 0 : int(order.size()) - 1;
    } else {
        index = std::clamp(int(at - order.begin()) + steps, 0, int(order.size()) - 1);
    }
    Element* next = order[size_t(index)];
    if (next == focused) {
        return;
    }
    if (actionHeld) {
        workFocused(false);
    }
    showFocus(focused, false);
    focused = next;
    showFocus(focused, true);
}

// A button is pressed while Action is held and tapped when it comes up; a slider's knob moves
// towards the end while it is held and springs back when it comes up.
void Section::workFocused(bool keyDown) {
    actionHeld = keyDown;
    if (focused->kind == ElementKind::slider) {
        auto* slider = static_cast<MySlider*>(focused);
        if (keyDown) {
            slider->startKeySlide();
        } else {
            slider->endKeySlide();
        }
    } else if (focused->kind == ElementKind::item) {
        auto* item = static_cast<MyItem*>(focused);
        if (keyDown) {
            item->keyPress();
        } else {
            item->keyRelease();
        }
    }
}
