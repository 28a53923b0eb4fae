// The blends onto 5-6-5 rows that every frame spends its time in, GDI's raster operations'.
// They give exactly what pixman's general OVER gives for the same pixels.
#pragma once

#include <cstdint>

namespace wince::rows {

// 5-6-5 pixels faded over 5-6-5 pixels by a constant alpha.
void fade565(uint16_t* target, const uint16_t* source, int count, uint8_t alpha);

// Premultiplied 32-bit pixels over 5-6-5 pixels, the source scaled by a constant alpha first.
void over565(uint16_t* target, const uint32_t* source, int count, uint8_t alpha);

// One premultiplied pixel over a run of 5-6-5 pixels, as over565 blends it.
void over565Repeated(uint16_t* target, uint32_t source, int count, uint8_t alpha);

} // namespace wince::rows
