// A drawing surface: the screen (the only one with a DirectDraw surface) or a GDI memory DC with
// its bitmap.
#pragma once

#include <ddraw.h>
#include <windows.h>

struct Surface {
    IDirectDrawSurface* ddSurface = nullptr;
    // Memory surfaces: their own DC for their whole life. The screen: only between beginPaint
    // and endPaint.
    HDC hdc = nullptr;
    HBITMAP hbitmap = nullptr;
    // 32 marks an image with per-pixel (premultiplied) alpha.
    BYTE bitsPerPixel = 0;
    int width = 0;
    int height = 0;
};
