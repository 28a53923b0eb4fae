// The drawing primitives every widget uses besides DirectDrawWarp::Blt and ::invalidate:
// the masked blit, memory surfaces, and the borrowing of the screen DC for one frame.
#pragma once

#include "display/Surface.h"

#include <ddraw.h>
#include <windows.h>

// Where the mask bit is 1 the destination stays, where it is 0 the source is copied.
HRESULT maskBlt(Surface* dst, const RECT* dstRect, Surface* src, const Surface* mask,
                const RECT* srcRect);

// A memory surface of desc's width and height in the screen's format.
HRESULT createSurf(const DDSURFACEDESC* desc, Surface* out);
// Frees the surface's DC, bitmap or DirectDraw surface and the record; *surface becomes null.
void deleteSurf(Surface** surface);

void beginPaint();
void endPaint();

// A description carrying only a width and a height, as createSurf reads it.
DDSURFACEDESC surfaceDescription(int width, int height);
