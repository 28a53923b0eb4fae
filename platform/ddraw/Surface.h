// A DirectDraw surface: the primary (the screen itself) or an overlay (5-6-5 pixels of its own,
// shown above the screen where UpdateOverlay places it).
#pragma once

#include "DirectDrawPrivate.h"

#include "platform/device/Device.h"
#include "platform/imaging/ComObject.h"

namespace wince::ddraw {

class Surface final : public com::Object<IDirectDrawSurface> {
public:
    Surface(std::shared_ptr<DisplayState> state, bool primary);
    ~Surface() override;

    HRESULT createOverlayPixels(UINT width, UINT height);
    bool isLost() const;
    void restore();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object, {{IID_IUnknown, static_cast<IDirectDrawSurface*>(this)}});
    }
    HRESULT STDMETHODCALLTYPE Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect,
                                  DWORD flags, LPDDBLTFX fx) override;
    HRESULT STDMETHODCALLTYPE GetDC(HDC* hdc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC desc) override;
    HRESULT STDMETHODCALLTYPE IsLost() override { return isLost() ? DDERR_SURFACELOST : DD_OK; }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hdc) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE destSurface,
                                            LPRECT destRect, DWORD flags,
                                            LPDDOVERLAYFX fx) override;

private:
    uint16_t* pixels();
    int stride() const; // in pixels
    RECT whole() const { return RECT{0, 0, width_, height_}; }
    HRESULT fill(const RECT* destRect, const DDBLTFX* fx);
    HRESULT placeOverlay(const RECT* sourceRect, Surface& primary, const RECT* destRect);
    void freeDC();

    std::shared_ptr<DisplayState> state_;
    bool primary_;
    // The device the surface was made on, compared with the current one, never followed once
    // it is not current any more.
    device::Device* device_;
    unsigned screenGeneration_;
    int width_ = 0;
    int height_ = 0;
    HDC hdc_ = nullptr;

    // Overlays only: the pixels live in a DIB section, so that GDI can draw on them too.
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ bitmapSelectedBefore_ = nullptr;
    uint16_t* bits_ = nullptr;
    int bitsStride_ = 0;
    device::Overlay overlay_;
    bool placed_ = false;
};

} // namespace wince::ddraw
