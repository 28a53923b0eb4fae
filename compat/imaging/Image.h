// An image of the component over a WIC bitmap source: a decoded file (an IImage only) or a
// bitmap in memory (an IImage and an IBitmapImage). Asked for IWICBitmapSource, it hands out
// its pixels' source, which is how the factory reads any image it made.
#pragma once

#include "ComObject.h"

#include <imaging.h>
#include <wincodec.h>

#include <vector>

class Image final : public IImage, public IBitmapImage, private Counted {
public:
    static Image* ofFile(IWICImagingFactory* factory, IWICBitmapSource* frame,
                         const GUID& rawFormat);
    static Image* ofBitmap(IWICImagingFactory* factory, IWICBitmap* bitmap);

    // IUnknown, for both interfaces.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return addRef(); }
    STDMETHODIMP_(ULONG) Release() override { return release(); }

    // IImage
    STDMETHODIMP GetPhysicalDimension(SIZE* size) override;
    STDMETHODIMP GetImageInfo(ImageInfo* info) override;
    STDMETHODIMP SetImageFlags(UINT flags) override;
    STDMETHODIMP Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) override;
    STDMETHODIMP PushIntoSink(IImageSink* sink) override;
    STDMETHODIMP GetThumbnail(UINT width, UINT height, IImage** thumbnail) override;

    // IBitmapImage
    STDMETHODIMP GetSize(SIZE* size) override;
    STDMETHODIMP GetPixelFormatID(PixelFormatID* format) override;
    STDMETHODIMP LockBits(const RECT* rect, UINT flags, PixelFormatID format,
                          BitmapData* data) override;
    STDMETHODIMP UnlockBits(const BitmapData* data) override;
    STDMETHODIMP GetPalette(ColorPalette** palette) override;
    STDMETHODIMP SetPalette(const ColorPalette* palette) override;

private:
    Image(IWICImagingFactory* factory, IWICBitmapSource* source, IWICBitmap* bitmap,
          const GUID& rawFormat);
    // The pixels of `area` in `format`, rows `stride` bytes apart, into `into`.
    HRESULT copyPixels(const WICRect& area, PixelFormatID format, UINT stride, BYTE* into);

    Ref<IWICImagingFactory> factory_;
    Ref<IWICBitmapSource> source_;
    Ref<IWICBitmap> bitmap_; // only for a bitmap in memory
    GUID rawFormat_;
    // While the bits are locked: the lock of a write, or the copy a read was given.
    bool locked_ = false;
    Ref<IWICBitmapLock> writeLock_;
    std::vector<BYTE> readCopy_;
};
