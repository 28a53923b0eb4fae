// The rectangle helpers. Right and bottom edges lie outside a rectangle.
#include <windows.h>

#include <algorithm>

namespace {

bool hasArea(const RECT& rect) {
    return rect.left < rect.right && rect.top < rect.bottom;
}

} // namespace

extern "C" {

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) {
        return FALSE;
    }
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL WINAPI IsRectEmpty(const RECT* rect) {
    return !rect || !hasArea(*rect);
}

BOOL WINAPI IntersectRect(LPRECT target, const RECT* a, const RECT* b) {
    if (!target || !a || !b) {
        return FALSE;
    }
    RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    *target = hasArea(overlap) ? overlap : RECT{0, 0, 0, 0};
    return hasArea(overlap);
}

BOOL WINAPI UnionRect(LPRECT target, const RECT* a, const RECT* b) {
    if (!target || !a || !b) {
        return FALSE;
    }
    if (!hasArea(*a) || !hasArea(*b)) {
        *target = hasArea(*a) ? *a : hasArea(*b) ? *b : RECT{0, 0, 0, 0};
        return hasArea(*target);
    }
    *target = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
               std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

} // extern "C"
