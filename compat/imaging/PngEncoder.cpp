/*
 * Writes a PNG of one frame through WIC. toFile opens the file and binds the encoder to it,
 * BeginSink records the size and whether there is alpha, and the first PushPixelData creates the
 * frame. EndSink commits the frame and TerminateEncoder the container, in that order. Rows must
 * arrive from the top without gaps, counted by rowsWritten_; buffers lent by GetPixelDataBuffer
 * come back through the same push.
 */
#include "PngEncoder.h"

#include "PixelFormats.h"

HRESULT PngEncoder::toFile(IWICImagingFactory* factory, const WCHAR* fileName,
                           IImageEncoder** encoder) {
    if (fileName == nullptr || encoder == nullptr) {
        return E_INVALIDARG;
    }
    *encoder = nullptr;
    Ref<IWICStream> stream;
    Ref<IWICBitmapEncoder> png;
    HRESULT hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr)) {
        // The file is opened here, before there are any pixels, so a path that cannot be written
        // fails at creation and not at the first push.
        hr = stream->InitializeFromFilename(fileName, GENERIC_WRITE);
    }
    if (SUCCEEDED(hr)) {
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, png.put());
    }
    if (SUCCEEDED(hr)) {
        hr = png->Initialize(stream.get(), WICBitmapEncoderNoCache);
    }
    if (SUCCEEDED(hr)) {
        *encoder = new PngEncoder(factory, stream.get(), png.get());
    }
    return hr;
}

PngEncoder::PngEncoder(IWICImagingFactory* factory, IWICStream* stream, IWICBitmapEncoder* encoder)
    : factory_(factory), stream_(stream), encoder_(encoder) {
    // The constructor takes references of its own, as toFile's local Refs end with that call.
    factory->AddRef();
    stream->AddRef();
    encoder->AddRef();
}

STDMETHODIMP PngEncoder::QueryInterface(REFIID iid, void** object) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImageEncoder)) {
        return handOut(static_cast<IImageEncoder*>(this), object);
    }
    if (IsEqualIID(iid, IID_IImageSink)) {
        return handOut(static_cast<IImageSink*>(this), object);
    }
    return handOut<IUnknown>(nullptr, object);
}

STDMETHODIMP PngEncoder::InitEncoder(IStream*) {
    return E_NOTIMPL; // this encoder was given its file when it was made
}

// Finishes the file and lets go of it.
STDMETHODIMP PngEncoder::TerminateEncoder() {
    HRESULT hr = S_OK;
    // The container is committed only after its frame has been. With no finished frame this step
    // is skipped and S_OK returned, as it is on a second call, when encoder_ is already empty.
    if (encoder_ && frameDone_) {
        hr = encoder_->Commit();
    }
    // References go from the frame to the encoder to the stream, users before what they use. The
    // empty encoder_ then makes GetEncodeSink, BeginSink and PushPixelData fail.
    frame_ = Ref<IWICBitmapFrameEncode>();
    encoder_ = Ref<IWICBitmapEncoder>();
    stream_ = Ref<IWICStream>();
    return hr;
}

STDMETHODIMP PngEncoder::GetEncodeSink(IImageSink** sink) {
    if (!encoder_) {
        return E_FAIL;
    }
    return handOut(static_cast<IImageSink*>(this), reinterpret_cast<void**>(sink));
}

// The file keeps the alpha channel of an image that has one; everything else is taken as it
// comes and converted.
STDMETHODIMP PngEncoder::BeginSink(ImageInfo* info, RECT*) {
    if (info == nullptr || info->Width == 0 || info->Height == 0) {
        return E_INVALIDARG;
    }
    if (!encoder_ || frameDone_) {
        return E_FAIL;
    }
    // The frame was given its size when it was created, so a repeated begin must match it.
    if (frame_ && (info->Width != width_ || info->Height != height_)) {
        return E_INVALIDARG; // begun again, for the frame already under way
    }
    width_ = info->Width;
    height_ = info->Height;
    alpha_ = (info->PixelFormat & PixelFormatAlpha) != 0;
    // The changed format travels back through `info` and tells the source what to push;
    // Image::PushIntoSink converts to it.
    if (!wicFormatOf(info->PixelFormat)) {
        info->PixelFormat = alpha_ ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    }
    return S_OK;
}

// Called for each push but creates the frame only once. WIC needs the frame initialized before its
// size and pixel format are set, and both set before rows are written.
HRESULT PngEncoder::startFrame() {
    if (frame_) {
        return S_OK;
    }
    frameFormat_ = alpha_ ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    HRESULT hr = encoder_->CreateNewFrame(frame_.put(), nullptr);
    if (SUCCEEDED(hr)) {
        hr = frame_->Initialize(nullptr);
    }
    if (SUCCEEDED(hr)) {
        hr = frame_->SetSize(width_, height_);
    }
    if (SUCCEEDED(hr)) {
        // frameFormat_ is passed in and out: PushPixelData converts to whatever it holds
        // afterwards.
        hr = frame_->SetPixelFormat(&frameFormat_); // WIC may answer with a format of its own
    }
    return hr;
}

STDMETHODIMP PngEncoder::PushPixelData(const RECT* rect, const BitmapData* data, BOOL) {
    // With a height of 100, a first push of rows 0 to 40 must be followed by one whose top is 40
    // and whose bottom is at most 100. Each push spans the full width, and bottom-up data with a
    // negative stride is refused.
    if (rect == nullptr || data == nullptr || data->Scan0 == nullptr || data->Stride <= 0 ||
        rect->left != 0 || rect->right != LONG(width_) || rect->top != LONG(rowsWritten_) ||
        rect->bottom > LONG(height_) || rect->top >= rect->bottom) {
        return E_INVALIDARG; // WIC writes whole rows, from the top down
    }
    auto format = wicFormatOf(data->PixelFormat);
    if (!format) {
        return IMGERR_NOCONVERSION;
    }
    HRESULT hr = encoder_ && !frameDone_ ? startFrame() : E_FAIL;
    UINT rows = UINT(rect->bottom - rect->top);
    Ref<IWICBitmap> pixels;
    Ref<IWICBitmapSource> converted;
    if (SUCCEEDED(hr)) {
        // The bitmap is only as tall as this band of rows, so WriteSource without a rectangle
        // appends exactly those rows to the frame.
        hr = factory_->CreateBitmapFromMemory(width_, rows, *format, UINT(data->Stride),
                                              UINT(data->Stride) * rows,
                                              static_cast<BYTE*>(data->Scan0), pixels.put());
    }
    if (SUCCEEDED(hr)) {
        hr = WICConvertBitmapSource(frameFormat_, pixels.get(), converted.put());
    }
    if (SUCCEEDED(hr)) {
        hr = frame_->WriteSource(converted.get(), nullptr);
    }
    if (SUCCEEDED(hr)) {
        // Advanced only after a successful write, so a failed push leaves the expected top row
        // unchanged.
        rowsWritten_ += rows;
    }
    return hr;
}

// A failed status leaves the frame uncommitted, which in turn makes TerminateEncoder skip the
// container's commit. The status itself is not returned, since the caller already has it.
STDMETHODIMP PngEncoder::EndSink(HRESULT status) {
    if (frame_ && SUCCEEDED(status) && !frameDone_) {
        HRESULT hr = frame_->Commit();
        frameDone_ = SUCCEEDED(hr);
        return hr;
    }
    return S_OK;
}

STDMETHODIMP PngEncoder::SetPalette(const ColorPalette*) {
    return S_OK; // the file is written in true colour
}

STDMETHODIMP PngEncoder::GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL lastPass,
                                            BitmapData* data) {
    // A buffer_ with contents means one is already lent out, so only one can be outstanding. The
    // rectangle's position in the image is checked later, when PushPixelData receives it.
    if (rect == nullptr || data == nullptr || !wicFormatOf(format) || !buffer_.empty() ||
        rect->right <= rect->left || rect->bottom <= rect->top) {
        return E_INVALIDARG;
    }
    UINT width = UINT(rect->right - rect->left);
    UINT height = UINT(rect->bottom - rect->top);
    UINT stride = rowBytes(width, format);
    buffer_.assign(size_t(stride) * height, 0);
    bufferArea_ = *rect;
    bufferLastPass_ = lastPass;
    *data = {width, height, INT(stride), format, buffer_.data(), 0};
    return S_OK;
}

STDMETHODIMP PngEncoder::ReleasePixelDataBuffer(const BitmapData* data) {
    // The Scan0 comparison ensures that the caller returns the buffer it was lent.
    if (data == nullptr || buffer_.empty() || data->Scan0 != buffer_.data()) {
        return E_INVALIDARG;
    }
    HRESULT hr = PushPixelData(&bufferArea_, data, bufferLastPass_);
    // Cleared even when the push failed, so that another buffer can be requested.
    buffer_.clear();
    return hr;
}

STDMETHODIMP PngEncoder::PushRawData(const void*, UINT) {
    return E_NOTIMPL;
}
