// Rectangle helpers for clipping; rectangles exclude their right and bottom edges.
#pragma once

#include <windows.h>

#include <algorithm>

namespace wince::gdi {

// Inverted rectangles count as empty too.
inline bool isEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

inline RECT intersection(const RECT& a, const RECT& b) {
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Disjoint inputs cross over: {0,0,10,10} and {20,0,30,10} give left 20 and right 10.
    // Returning zeros keeps widths and heights from going negative.
    if (isEmpty(result)) {
        return {0, 0, 0, 0};
    }
    return result;
}

inline RECT offset(const RECT& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

inline int rectWidth(const RECT& rect) {
    return rect.right - rect.left;
}
inline int rectHeight(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Shared edges count as inside, so a rectangle contains itself.
inline bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace wince::gdi
