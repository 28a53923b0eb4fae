// The component's PNG encoder over WIC's, writing to a file: an IImageEncoder that is also the
// IImageSink it hands out. The file is complete once TerminateEncoder has returned.
#pragma once

#include "ComObject.h"

#include <imaging.h>
#include <wincodec.h>

#include <vector>

class PngEncoder final : public IImageEncoder, public IImageSink, private Counted {
public:
    static HRESULT toFile(IWICImagingFactory* factory, const WCHAR* fileName,
                          IImageEncoder** encoder);

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return addRef(); }
    STDMETHODIMP_(ULONG) Release() override { return release(); }

    // IImageEncoder
    STDMETHODIMP InitEncoder(IStream* stream) override;
    STDMETHODIMP TerminateEncoder() override;
    STDMETHODIMP GetEncodeSink(IImageSink** sink) override;

    // IImageSink
    STDMETHODIMP BeginSink(ImageInfo* info, RECT* subarea) override;
    STDMETHODIMP EndSink(HRESULT status) override;
    STDMETHODIMP SetPalette(const ColorPalette* palette) override;
    STDMETHODIMP GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL lastPass,
                                    BitmapData* data) override;
    STDMETHODIMP ReleasePixelDataBuffer(const BitmapData* data) override;
    STDMETHODIMP PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) override;
    STDMETHODIMP PushRawData(const void* buffer, UINT size) override;

private:
    PngEncoder(IWICImagingFactory* factory, IWICStream* stream, IWICBitmapEncoder* encoder);
    HRESULT startFrame();

    Ref<IWICImagingFactory> factory_;
    Ref<IWICStream> stream_;
    Ref<IWICBitmapEncoder> encoder_;
    Ref<IWICBitmapFrameEncode> frame_;
    WICPixelFormatGUID frameFormat_ = {};
    UINT width_ = 0;
    UINT height_ = 0;
    UINT rowsWritten_ = 0;
    bool alpha_ = false;
    bool frameDone_ = false;
    // A buffer handed out by GetPixelDataBuffer and where it goes.
    std::vector<BYTE> buffer_;
    RECT bufferArea_ = {};
    BOOL bufferLastPass_ = FALSE;
};
