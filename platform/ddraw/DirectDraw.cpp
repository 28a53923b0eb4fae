// The DirectDraw object: the cooperative level, surface creation and the display mode of the
// device's screen.
#include "Surface.h"

#include <windows.h>

namespace wince::ddraw {

namespace {

constexpr DWORD cooperativeLevels = DDSCL_NORMAL | DDSCL_FULLSCREEN;
constexpr DWORD flipCaps = DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER;
// Overlays are kept to what a screen may measure.
constexpr UINT maximumOverlaySide = device::maximumScreenSide;

// Compares with the description that GetDisplayMode also reports, so the two cannot drift apart.
// Only the RGB flag, the bit count and the three colour masks matter; other fields are ignored.
bool is565(const DDPIXELFORMAT& format) {
    DDPIXELFORMAT expected;
    describePixelFormat(expected);
    return (format.dwFlags & DDPF_RGB) && format.dwRGBBitCount == expected.dwRGBBitCount &&
           format.dwRBitMask == expected.dwRBitMask && format.dwGBitMask == expected.dwGBitMask &&
           format.dwBBitMask == expected.dwBBitMask;
}

// What DirectDrawCreate hands out. SetCooperativeLevel has to succeed once before CreateSurface
// will work; the display mode can be read without it. Surfaces are made by functions outside the
// class, which receive the shared state.
class DirectDraw final : public com::Object<IDirectDraw> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object, {{IID_IUnknown, static_cast<IDirectDraw*>(this)}});
    }
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                            IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC desc) override;
    HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hwnd, DWORD flags) override;

private:
    HRESULT createPrimary(const DDSURFACEDESC& desc, Surface** surface);
    HRESULT createOverlay(const DDSURFACEDESC& desc, Surface** surface);

    // Made anew for each object, so the cooperative level and the existing primary are tracked per
    // DirectDraw object, not per process.
    std::shared_ptr<DisplayState> state_ = std::make_shared<DisplayState>();
};

// Records only that a level was set; neither the window nor the flags are kept. A refused call
// leaves an earlier success in force.
HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    // A window is required only to take over the whole screen; one that is given must exist.
    if ((flags & ~cooperativeLevels) || ((flags & DDSCL_FULLSCREEN) && !hwnd) ||
        (hwnd && !IsWindow(hwnd))) {
        return DDERR_INVALIDPARAMS;
    }
    state_->cooperativeLevelSet = true;
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                  IUnknown* outer) {
    // Checked before everything else because the pointer is cleared next, so that every later
    // failure leaves the caller with null.
    if (!surface) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    if (!state_->cooperativeLevelSet) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    if (!device::Device::current()) {
        return DDERR_GENERIC;
    }
    if (!(desc->dwFlags & DDSD_CAPS)) {
        return DDERR_UNSUPPORTED; // plain off-screen surfaces are GDI bitmaps on this device
    }
    DWORD caps = desc->ddsCaps.dwCaps;
    bool primary = caps & DDSCAPS_PRIMARYSURFACE;
    bool overlay = caps & DDSCAPS_OVERLAY;
    // Any one of the flipping capabilities is enough for refusal, as is a back buffer count, even
    // one of zero, since only its flag is tested.
    if ((primary && overlay) || (caps & flipCaps) || (desc->dwFlags & DDSD_BACKBUFFERCOUNT)) {
        return DDERR_INVALIDCAPS; // one single-buffered primary, no flipping chains
    }
    // The result goes through a local, so the caller's pointer changes from null only on success.
    // A description asking for neither a primary nor an overlay ends as unsupported.
    Surface* created = nullptr;
    HRESULT hr = primary   ? createPrimary(*desc, &created)
                 : overlay ? createOverlay(*desc, &created)
                           : DDERR_UNSUPPORTED;
    if (SUCCEEDED(hr)) {
        *surface = created;
    }
    return hr;
}

HRESULT DirectDraw::createPrimary(const DDSURFACEDESC& desc, Surface** surface) {
    if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) {
        return DDERR_INVALIDPARAMS; // the primary is the screen, of the screen's size and format
    }
    if (state_->primary) {
        return DDERR_PRIMARYSURFACEALREADYEXISTS;
    }
    return createPrimarySurface(state_, surface);
}

HRESULT DirectDraw::createOverlay(const DDSURFACEDESC& desc, Surface** surface) {
    // Both flags must be present: with the width alone the masked value differs from the pair, and
    // the call is refused before the unset height is read.
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc.dwWidth == 0 || desc.dwHeight == 0) {
        return DDERR_INVALIDPARAMS;
    }
    // Leaving the pixel format out is fine, since surfaces are 5-6-5 anyway; one that is given has
    // to match.
    if ((desc.dwFlags & DDSD_PIXELFORMAT) && !is565(desc.ddpfPixelFormat)) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    // The sides are unsigned, so a negative number stored by the caller arrives as a huge one and
    // is stopped here.
    if (desc.dwWidth > maximumOverlaySide || desc.dwHeight > maximumOverlaySide) {
        return DDERR_OUTOFMEMORY;
    }
    return createOverlaySurface(state_, desc.dwWidth, desc.dwHeight, surface);
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC desc) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDERR_INVALIDPARAMS;
    }
    auto* device = device::Device::current();
    if (!device) {
        return DDERR_GENERIC;
    }
    *desc = DDSURFACEDESC{};
    // Clearing the structure wiped the size checked above, so it is written again.
    desc->dwSize = sizeof(DDSURFACEDESC);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = DWORD(device->screen().width());
    desc->dwHeight = DWORD(device->screen().height());
    // The stride counts 16-bit pixels and the pitch counts bytes: a stride of 240 gives 480.
    desc->lPitch = LONG(device->screen().stride() * sizeof(uint16_t));
    desc->lXPitch = LONG(sizeof(uint16_t));
    describePixelFormat(desc->ddpfPixelFormat);
    return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
    // The list holds plain pointers and is walked directly, so restore() must not add or remove
    // surfaces.
    for (Surface* surface : state_->surfaces) {
        surface->restore();
    }
    return DD_OK;
}

} // namespace

} // namespace wince::ddraw

// Clears the result before the remaining checks, as CreateSurface does. The device is only tested
// for here, not stored: the methods that need it ask for the current one again and fail if there
// is none.
extern "C" HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw,
                                           IUnknown* outer) {
    if (!directDraw) {
        return DDERR_INVALIDPARAMS;
    }
    *directDraw = nullptr;
    if (driver) {
        return DDERR_INVALIDPARAMS; // only the active display driver is offered
    }
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    if (!wince::device::Device::current()) {
        return DDERR_GENERIC;
    }
    *directDraw = new wince::ddraw::DirectDraw;
    return DD_OK;
}
