#include "Region.h"

#include <algorithm>

namespace wince::gdi {

int Region::complexity() const {
    int count = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&contents_));
    if (count == 0) {
        return NULLREGION;
    }
    return count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Windows orders the corners itself, so a rectangle given right-to-left is the same rectangle.
void Region::setRect(int left, int top, int right, int bottom) {
    pixman_region32_fini(&contents_);
    int x1 = std::min(left, right), x2 = std::max(left, right);
    int y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    if (x1 == x2 || y1 == y2) {
        pixman_region32_init(&contents_);
    } else {
        pixman_region32_init_rect(&contents_, x1, y1, unsigned(x2 - x1), unsigned(y2 - y1));
    }
}

} // namespace wince::gdi
