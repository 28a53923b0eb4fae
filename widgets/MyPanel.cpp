/*
 * Stacks child elements in rows and tracks the total height as they come and grow. children,
 * rowHeights and startsRow are parallel vectors: an entry added to one must go into the others at
 * the same index. No row position is stored; paint adds up rowHeights again each time, while
 * bounds.bottom holds the running total that add, childResized and reserveRows maintain. A child's
 * own bounds count from its row's top-left corner, so its bounds.bottom is the height it needs
 * there.
 */
#include "widgets/MyPanel.h"

#include "shell/ToolkitState.h"

#include <algorithm>

namespace {
constexpr int panelOriginX = 0;
constexpr int panelOriginY = 50;
} // namespace

MyPanel::MyPanel(int width, WideString caption)
    : MyPanel(width, std::move(caption), panelOriginX, panelOriginY) {}

MyPanel::MyPanel(int width, WideString caption, int x, int y)
    : Element(panelId, x, y, ElementKind::panel, false) {
    bounds.right = bounds.left + (width > 0 ? width : toolkit.clientRect.right);
    this->caption = std::move(caption);
    followScreenWidth();
    // Starts with no height at all; rows push the bottom down as children arrive.
    bounds.bottom = bounds.top;
}

MyPanel::~MyPanel() {
    // The panel owns its children, so one handed to add must not be deleted elsewhere.
    for (Element*& child : children) {
        delete child;
        child = nullptr;
    }
}

// A panel that spanned the old screen width (the new screen height) spans the new one.
void MyPanel::followScreenWidth() {
    // After a turn from 480x800 to 800x480, a right edge of 480 equals the new height and moves to
    // 800; a panel ending at 300 is left alone.
    if (bounds.right == GetSystemMetrics(SM_CYSCREEN)) {
        bounds.right = GetSystemMetrics(SM_CXSCREEN);
    }
}

void MyPanel::loadSurf() {
    followScreenWidth();
}

void MyPanel::add(Element* child, int minRowHeight, int index, int) {
    if (child == nullptr) {
        return;
    }
    int oldBottom = bounds.bottom;
    // Only the minimum is scaled; the child's bounds are compared with it as they are.
    int minimumHeight = static_cast<int>(minRowHeight * toolkit.scaleFactor);
    child->parent = this;
    int height = std::max<int>(child->bounds.bottom, minimumHeight);
    int count = static_cast<int>(children.size());
    if (index < 0 || index >= count) {
        children.push_back(child);
        rowHeights.push_back(height);
        startsRow.push_back(true);
        bounds.bottom += height;
    } else {
        bounds.bottom += insertIntoRow(child, height, index);
    }
    // Passes on the difference, not the new height, since the parent's bottom also counts its
    // other content.
    if (parent != nullptr) {
        parent->bounds.bottom += bounds.bottom - oldBottom;
    }
}

// Puts the child right after child `index`, in its row; returns how much the row grew.
int MyPanel::insertIntoRow(Element* child, int height, int index) {
    // Measured before the insertion, or the new child's height would be part of the row it is
    // compared with. A lone child of 40 joined by one of 60 gives a growth of 20; joined by one of
    // 30, none.
    int rowHeight = rowHeightAround(index);
    auto at = static_cast<ptrdiff_t>(index) + 1;
    children.insert(children.begin() + at, child);
    rowHeights.insert(rowHeights.begin() + at, height);
    startsRow.insert(startsRow.begin() + at, false);
    return rowHeight < height ? height - rowHeight : 0;
}

// The height of the row holding child `index`: its members from the row's start up to the child
// and, when the child does not start the row, the members after it.
int MyPanel::rowHeightAround(int index) const {
    int start = index;
    while (start > 0 && !startsRow[start]) {
        --start;
    }
    int highest = 0;
    for (int i = start; i <= index; ++i) {
        highest = std::max(highest, rowHeights[i]);
    }
    if (!startsRow[index]) {
        for (size_t i = static_cast<size_t>(index) + 1; i < children.size() && !startsRow[i]; ++i) {
            highest = std::max(highest, rowHeights[i]);
        }
    }
    return highest;
}

void MyPanel::childResized(Element* child, int, int height) {
    auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) {
        return;
    }
    int& reserved = rowHeights[static_cast<size_t>(found - children.begin())];
    // Reserved space only grows here; a child that shrinks keeps its old room.
    if (reserved < height) {
        bounds.bottom += height - reserved;
        reserved = height;
    }
}

void MyPanel::reserveRows(int height) {
    bounds.bottom = bounds.top;
    int rowMax = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (startsRow[i]) {
            // A row is added once the next one starts, and the last one after the loop. With
            // height 40, a row of members 30 and 55 followed by a lone 20 gives 55 + 40 = 95.
            bounds.bottom += rowMax;
            rowMax = 0;
        }
        int own = children[i] != nullptr ? static_cast<int>(children[i]->bounds.bottom) : 0;
        rowHeights[i] = std::max(own, height);
        rowMax = std::max(rowMax, rowHeights[i]);
    }
    bounds.bottom += rowMax;
}

Element* MyPanel::press(int x, int y) {
    return pressFirst(children, x, y);
}

void MyPanel::paint(Surface* target, int x, int y) {
    int rowX = x + bounds.left;
    if (y + bounds.bottom < 0) {
        return;
    }
    int rowY = y + bounds.top;
    if (rowY >= toolkit.clientRect.bottom || children.empty() || children[0] == nullptr) {
        return;
    }
    children[0]->paint(target, rowX, rowY);
    int rowMax = 0;
    for (size_t i = 1; i < children.size(); ++i) {
        // The previous child's height is counted before testing for a new row, so the finished row
        // is complete when rowY moves. Heights 30 and 50 in one row put the next row 50 lower.
        rowMax = std::max(rowMax, rowHeights[i - 1]);
        if (startsRow[i]) {
            rowY += rowMax;
            rowMax = 0;
        }
        if (children[i] != nullptr) {
            children[i]->paint(target, rowX, rowY);
        }
    }
}
