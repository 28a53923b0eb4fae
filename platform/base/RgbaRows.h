// Rows of decoded PNG pixels made premultiplied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wince::rows {

// Pixels given as the bytes red, green, blue, alpha (as libpng gives them) become premultiplied
// 0xAARRGGBB in place, each product rounded to the nearest as premultiply() rounds it.
void premultiplyRgbaRow(uint32_t* pixels, size_t count);

} // namespace wince::rows
