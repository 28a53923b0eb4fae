#include "Region.h"

namespace wince::user {

namespace {

bool hasArea(const RECT& rect) {
    return rect.right > rect.left && rect.bottom > rect.top;
}

pixman_box32_t boxOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

void Region::add(const RECT& rect) {
    if (hasArea(rect)) {
        pixman_region32_union_rect(&region_, &region_, rect.left, rect.top,
                                   unsigned(rect.right - rect.left),
                                   unsigned(rect.bottom - rect.top));
    }
}

void Region::subtract(const RECT& rect) {
    if (!hasArea(rect)) {
        return;
    }
    pixman_box32_t box = boxOf(rect);
    pixman_region32_t removed;
    pixman_region32_init_rects(&removed, &box, 1);
    pixman_region32_subtract(&region_, &region_, &removed);
    pixman_region32_fini(&removed);
}

void Region::clipTo(const RECT& rect) {
    if (!hasArea(rect)) {
        clear();
        return;
    }
    pixman_region32_intersect_rect(&region_, &region_, rect.left, rect.top,
                                   unsigned(rect.right - rect.left),
                                   unsigned(rect.bottom - rect.top));
}

void Region::clear() {
    pixman_region32_clear(&region_);
}

bool Region::empty() const {
    return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&region_));
}

RECT Region::bounds() const {
    if (empty()) {
        return {0, 0, 0, 0};
    }
    const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&region_));
    return {box->x1, box->y1, box->x2, box->y2};
}

std::vector<RECT> Region::rectangles() const {
    int count = 0;
    const pixman_box32_t* boxes =
        pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &count);
    std::vector<RECT> result;
    for (int i = 0; i < count; ++i) {
        result.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    }
    return result;
}

} // namespace wince::user
