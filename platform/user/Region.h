// An owned pixman region with the few operations the window manager needs. Rectangles are in
// the window's client coordinates, right and bottom excluded.
#pragma once

#include <windows.h>

#include <pixman.h>

#include <vector>

namespace wince::user {

class Region {
public:
    Region() { pixman_region32_init(&region_); }
    ~Region() { pixman_region32_fini(&region_); }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    void add(const RECT& rect);
    void subtract(const RECT& rect);
    void clipTo(const RECT& rect);
    void clear();

    bool empty() const;
    // The bounding box; all zero when the region is empty.
    RECT bounds() const;
    std::vector<RECT> rectangles() const;
    const pixman_region32_t& contents() const { return region_; }

private:
    pixman_region32_t region_;
};

} // namespace wince::user
