// What the DirectDraw object and its surfaces share.
#pragma once

#include <ddraw.h>

#include <memory>
#include <vector>

namespace wince::ddraw {

class Surface;

// The state of one DirectDraw object. Surfaces keep it alive, so that a surface released after
// its DirectDraw object still finds what it needs.
struct DisplayState {
    bool cooperativeLevelSet = false;
    Surface* primary = nullptr;
    std::vector<Surface*> surfaces;
};

HRESULT createPrimarySurface(const std::shared_ptr<DisplayState>& state, Surface** surface);
HRESULT createOverlaySurface(const std::shared_ptr<DisplayState>& state, UINT width, UINT height,
                             Surface** surface);

// Surfaces are 16-bit 5-6-5, as the screen is.
void describePixelFormat(DDPIXELFORMAT& format);

} // namespace wince::ddraw
