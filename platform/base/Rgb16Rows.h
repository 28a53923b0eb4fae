// Rows converted between the two 16-bit formats, 5-6-5 and 5-5-5, for GDI's raster operations.
// pixman has no fast path between them, and its general one costs some forty times as much.
// They give exactly what pixman gives: a 6-bit green widens by repeating its top bits before it
// narrows to 5, a 5-bit one widens to 8 before it narrows to 6, and the unused top bit of a
// 5-5-5 pixel is read as nothing and written as 0.
#pragma once

#include <cstdint>

namespace wince::rows {

void rgb565RowTo555(uint16_t* target, const uint16_t* source, int count);
void rgb555RowTo565(uint16_t* target, const uint16_t* source, int count);

} // namespace wince::rows
