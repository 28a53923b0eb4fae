// The grey of the page's background: every 5-5-5 pixel becomes v | v << 5 | v << 10 with
// v = (green + blue) / 5, a dark grey in which red plays no part.
#pragma once

#include <windows.h>

// Dims width x height pixels in place; rows follow each other every strideBytes bytes.
void dimToGrey(void* pixels, int width, int height, int strideBytes);

// One pixel of the rule, for reference.
WORD dimmedPixel(WORD pixel);
