// The rectangle helpers. Right and bottom edges lie outside a rectangle.
#include "Rectangles.h"

#include "platform/kernel/Trace.h"

#include <algorithm>

namespace wince::user {

namespace {

bool hasArea(const RECT& rect) {
    return rect.left < rect.right && rect.top < rect.bottom;
}

BOOL setRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) {
        return FALSE;
    }
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL unionRect(LPRECT target, const RECT* a, const RECT* b) {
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

} // namespace

BOOL intersectRect(LPRECT target, const RECT* a, const RECT* b) {
    if (!target || !a || !b) {
        return FALSE;
    }
    RECT overlap{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    *target = hasArea(overlap) ? overlap : RECT{0, 0, 0, 0};
    return hasArea(overlap);
}

BOOL offsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL ptInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL equalRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

} // namespace wince::user

using namespace wince::user;
using wince::trace::Channel;
using wince::trace::traced;

extern "C" {

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    return traced(Channel::win, __func__, setRect(rect, left, top, right, bottom), rect, left, top,
                  right, bottom);
}

BOOL WINAPI SetRectEmpty(LPRECT rect) {
    return traced(Channel::win, __func__, setRect(rect, 0, 0, 0, 0), rect);
}

BOOL WINAPI IsRectEmpty(const RECT* rect) {
    return traced(Channel::win, __func__, BOOL(!rect || !hasArea(*rect)), rect);
}

BOOL WINAPI IntersectRect(LPRECT target, const RECT* a, const RECT* b) {
    return traced(Channel::win, __func__, intersectRect(target, a, b), target, a, b);
}

BOOL WINAPI UnionRect(LPRECT target, const RECT* a, const RECT* b) {
    return traced(Channel::win, __func__, unionRect(target, a, b), target, a, b);
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    return traced(Channel::win, __func__, offsetRect(rect, dx, dy), rect, dx, dy);
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    return traced(Channel::win, __func__, ptInRect(rect, point), rect, point);
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return traced(Channel::win, __func__, equalRect(a, b), a, b);
}

} // extern "C"
