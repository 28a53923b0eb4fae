// Rows of decoded PNG pixels made premultiplied; private to the Imaging component.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wince::imaging {

// Pixels given as the bytes red, green, blue, alpha (as libpng gives them) become premultiplied
// 0xAARRGGBB in place, each product rounded to the nearest as premultiply() rounds it.
void premultiplyRgbaRow(uint32_t* pixels, size_t count);

} // namespace wince::imaging
