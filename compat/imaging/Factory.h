// The Imaging factory over WIC's: images from files, bitmaps in memory, and the PNG encoder.
#pragma once

#include "ComObject.h"

#include <imaging.h>
#include <wincodec.h>

// The encoder GetInstalledEncoders lists and CreateImageEncoderToFile accepts.
extern const CLSID CLSID_PngEncoderOverWic;

class Factory final : public IImagingFactory, private Counted {
public:
    // Fails as CoCreateInstance of WIC's factory does.
    static HRESULT create(REFIID iid, void** object);

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return addRef(); }
    STDMETHODIMP_(ULONG) Release() override { return release(); }

    STDMETHODIMP CreateImageFromStream(IStream* stream, IImage** image) override;
    STDMETHODIMP CreateImageFromFile(const WCHAR* fileName, IImage** image) override;
    STDMETHODIMP CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                       IImage** image) override;
    STDMETHODIMP CreateNewBitmap(UINT width, UINT height, PixelFormatID format,
                                 IBitmapImage** bitmap) override;
    // Images made by this component answer QueryInterface for IWICBitmapSource with their
    // underlying source, so their pixels can be read without a lock.
    STDMETHODIMP CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                       InterpolationHint hint, IBitmapImage** bitmap) override;
    STDMETHODIMP CreateBitmapFromBuffer(BitmapData* data, IBitmapImage** bitmap) override;
    STDMETHODIMP CreateImageDecoder(IStream* stream, DWORD flags, IImageDecoder** decoder) override;
    STDMETHODIMP CreateImageEncoderToStream(const CLSID* clsid, IStream* stream,
                                            IImageEncoder** encoder) override;
    STDMETHODIMP CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* fileName,
                                          IImageEncoder** encoder) override;
    STDMETHODIMP GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) override;
    STDMETHODIMP GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) override;

private:
    // Private, so code outside the class has to go through create, which can report a failure as
    // an HRESULT where a constructor cannot.
    explicit Factory(IWICImagingFactory* wic);
    HRESULT bitmapOf(IWICBitmapSource* source, IBitmapImage** bitmap);

    Ref<IWICImagingFactory> wic_;
};
