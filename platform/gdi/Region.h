// A region: a set of pixels kept as bands of rectangles by pixman.
#pragma once

#include "Objects.h"

#include <pixman.h>

namespace wince::gdi {

class Region final : public GdiObject {
public:
    Region() : GdiObject(OBJ_REGION) { pixman_region32_init(&contents_); }
    ~Region() override { pixman_region32_fini(&contents_); }

    pixman_region32_t* contents() { return &contents_; }
    const pixman_region32_t* contents() const { return &contents_; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;
    void setRect(int left, int top, int right, int bottom);

private:
    pixman_region32_t contents_;
};

} // namespace wince::gdi
