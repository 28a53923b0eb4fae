// DirectDraw of Windows CE: the primary surface and overlays.
//
// Structures keep the device's 32-bit layout (DDSURFACEDESC is 108 bytes, DDBLTFX 28), so the
// one pointer member nothing here uses, lpSurface, is a 32-bit slot.
#pragma once

#include "objbase.h"

#define _FACDD 0x876
// Severity 1 sets the top bit, so FAILED() is true for these codes: MAKE_DDHRESULT(450) is
// 0x887601C2.
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)

#define DD_OK S_OK
// The general errors are aliases of COM codes, so one switch cannot have separate cases for
// DDERR_GENERIC and E_FAIL.
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOOVERLAYHW MAKE_DDHRESULT(260)
#define DDERR_OUTOFCAPS MAKE_DDHRESULT(360)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_NOHWND MAKE_DDHRESULT(569)
#define DDERR_NOTAOVERLAYSURFACE MAKE_DDHRESULT(580)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(585)
#define DDERR_NODC MAKE_DDHRESULT(586)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)

// Cooperative levels.
#define DDSCL_NORMAL 0x00000000
#define DDSCL_FULLSCREEN 0x00000001

// Surface description flags.
#define DDSD_CAPS 0x00000001
// These flags tell which members of a DDSURFACEDESC hold meaningful values.
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_LPSURFACE 0x00000800
#define DDSD_PIXELFORMAT 0x00001000

// Surface capabilities (Windows CE values).
#define DDSCAPS_BACKBUFFER 0x00000002
// These bits differ from desktop DirectDraw, where 0x00000004 means a back buffer, so values must
// not be carried over from there.
#define DDSCAPS_FLIP 0x00000004
#define DDSCAPS_FRONTBUFFER 0x00000008
#define DDSCAPS_OVERLAY 0x00000010
#define DDSCAPS_PRIMARYSURFACE 0x00000040
#define DDSCAPS_SYSTEMMEMORY 0x00000080
#define DDSCAPS_VIDEOMEMORY 0x00000100

// Blt flags (Windows CE values).
#define DDBLT_WAITVSYNC 0x00000001
// A fill takes its colour from dwFillColor of the DDBLTFX, as a raw pixel value in the surface's
// format.
#define DDBLT_COLORFILL 0x00000400
#define DDBLT_KEYDEST 0x00002000
#define DDBLT_KEYSRC 0x00008000
#define DDBLT_ROP 0x00020000
#define DDBLT_WAITNOTBUSY 0x01000000

// UpdateOverlay flags (Windows CE values).
#define DDOVER_HIDE 0x00000020
#define DDOVER_SHOW 0x00000400

// Pixel format flags.
#define DDPF_ALPHAPIXELS 0x00000001
#define DDPF_RGB 0x00000040

// A range of raw pixel values; a single key colour has the same value in both members.
typedef struct _DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

// The masks locate each channel within a pixel: 565 has 0xF800, 0x07E0 and 0x001F at 16 bits.
typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

// The 108 bytes are nine 4-byte members (36), four colour keys (32), the pixel format (32), the
// capabilities (4) and the surface size (4).
typedef struct _DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Signed distance in bytes from one row to the next, which may exceed the width in bytes;
    // lXPitch is the distance between neighbouring pixels.
    LONG lPitch;
    LONG lXPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    // An 8-byte pointer at this offset of 32 would move every later member by 4 and make the
    // structure 112 bytes.
    uint32_t lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
    DWORD dwSurfaceSize;
} DDSURFACEDESC, *LPDDSURFACEDESC;

typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwROP;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

// Also 28 bytes, like DDBLTFX, so dwSize cannot tell the two apart.
typedef struct _DDOVERLAYFX {
    DWORD dwSize;
    DWORD dwAlphaConstBitDepth;
    DWORD dwAlphaConst;
    DDCOLORKEY dckDestColorkey;
    DDCOLORKEY dckSrcColorkey;
} DDOVERLAYFX, *LPDDOVERLAYFX;

#ifdef __cplusplus
static_assert(sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC keeps the device's layout");
static_assert(sizeof(DDBLTFX) == 28, "DDBLTFX keeps the device's layout");
#endif

// Declared ahead because IDirectDraw::CreateSurface names the pointer type before the interface is
// defined.
struct IDirectDrawSurface;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

// The order of the methods fixes their vtable slots, after the three of IUnknown, so CreateSurface
// is the fourth. Reordering or inserting one breaks callers that are not rebuilt.
struct IDirectDraw : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC desc,
                                                    LPDIRECTDRAWSURFACE* surface,
                                                    IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() = 0;
    // Comes before CreateSurface in DirectDraw's order of calls; DDERR_NOCOOPERATIVELEVELSET
    // reports that it was left out.
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
};
typedef IDirectDraw* LPDIRECTDRAW;

struct IDirectDrawSurface : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source,
                                          LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) = 0;
    // Each successful GetDC is to be paired with a ReleaseDC of the same context.
    virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* hdc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLost() = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hdc) = 0;
    // Brings back the memory of a lost surface but not its contents, which have to be drawn again.
    virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
    // Called on the overlay itself; destSurface is the surface it is shown over, and DDOVER_SHOW
    // or DDOVER_HIDE in flags switches it.
    virtual HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT sourceRect,
                                                    LPDIRECTDRAWSURFACE destSurface,
                                                    LPRECT destRect, DWORD flags,
                                                    LPDDOVERLAYFX fx) = 0;
};

WINCE_EXTERN_C_BEGIN

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);

WINCE_EXTERN_C_END
