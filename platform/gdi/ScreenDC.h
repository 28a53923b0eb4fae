// What GDI offers the rest of the layer: device contexts on the screen and region contents.
// The window manager builds GetDC, ReleaseDC, BeginPaint, EndPaint and GetUpdateRgn on these;
// DirectDraw builds the primary surface's GetDC on them.
#pragma once

#include <windows.h>

#include <pixman.h>

namespace wince::gdi {

// A DC that draws on the device framebuffer. Its origin is the top-left corner of `area` (screen
// pixels) and drawing is clipped to `area` and to the screen. `owner` is the window it belongs
// to, or null for the whole screen. The DC reads the framebuffer through the device at each
// operation, so it stays valid when the screen turns (its area is then clipped to the new size).
HDC createScreenDC(HWND owner, const RECT& area);

// Releases a DC made by createScreenDC; false (and nothing done) for any other handle.
bool releaseScreenDC(HDC hdc);

// The window a screen DC belongs to; null for other DCs and for the whole-screen DC.
HWND screenDCOwner(HDC hdc);

// Gives a region the given contents. Returns the region's new type (NULLREGION, SIMPLEREGION,
// COMPLEXREGION), or ERROR when `region` is not a region handle.
int assignRegion(HRGN region, const pixman_region32_t& contents);

} // namespace wince::gdi
