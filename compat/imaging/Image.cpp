/*
 * Presents a WIC bitmap source through the Imaging interfaces. The source answers for size, format
 * and resolution, while bitmap_ is set only for a bitmap in memory, whose pixels can also be
 * written. Reads, whether pushed into a sink or locked, go through copyPixels, which converts to
 * the format wanted; a write lock exposes the WIC bitmap's own memory. Both kinds of lock share
 * locked_, so an image has one lock at a time, held until UnlockBits.
 */
#include "Image.h"

#include "PixelFormats.h"

#include <cstring>

namespace {

// 960 pixels at 96 dpi are 10 inches, which GetPhysicalDimension gives as 960 * 2540 / 96 = 25400.
constexpr double hundredthsOfMillimetrePerInch = 2540.0;
constexpr double defaultDpi = 96.0;

} // namespace

// The null bitmap marks the image as read-only: QueryInterface then refuses IBitmapImage, and with
// it LockBits.
Image* Image::ofFile(IWICImagingFactory* factory, IWICBitmapSource* frame, const GUID& rawFormat) {
    return new Image(factory, frame, nullptr, rawFormat);
}

// One object serves as both source and bitmap, so a read after a write lock sees the pixels that
// were written. GUID_NULL stands for the raw format because there is no file behind it.
Image* Image::ofBitmap(IWICImagingFactory* factory, IWICBitmap* bitmap) {
    return new Image(factory, bitmap, bitmap, GUID_NULL);
}

Image::Image(IWICImagingFactory* factory, IWICBitmapSource* source, IWICBitmap* bitmap,
             const GUID& rawFormat)
    : factory_(factory), source_(source), bitmap_(bitmap), rawFormat_(rawFormat) {
    // These references belong to the members; the caller keeps its own and may drop them once the
    // constructor returns.
    factory->AddRef();
    source->AddRef();
    if (bitmap) {
        bitmap->AddRef();
    }
}

// The class inherits IUnknown twice, once through each interface. COM compares objects by their
// IUnknown pointer, so that request must always give the same one, here the IImage side.
STDMETHODIMP Image::QueryInterface(REFIID iid, void** object) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImage)) {
        return handOut(static_cast<IImage*>(this), object);
    }
    if (IsEqualIID(iid, IID_IBitmapImage) && bitmap_) {
        return handOut(static_cast<IBitmapImage*>(this), object);
    }
    // What comes back is the source itself, a separate object with its own reference count, not
    // this image.
    if (IsEqualIID(iid, IID_IWICBitmapSource)) {
        return handOut(source_.get(), object);
    }
    return handOut<IUnknown>(nullptr, object);
}

STDMETHODIMP Image::GetPhysicalDimension(SIZE* size) {
    ImageInfo info = {};
    HRESULT hr = size ? GetImageInfo(&info) : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        // The division is safe from zero because GetImageInfo replaces a resolution that is not
        // positive. The cast drops any fraction.
        size->cx = LONG(info.Width * hundredthsOfMillimetrePerInch / info.Xdpi);
        size->cy = LONG(info.Height * hundredthsOfMillimetrePerInch / info.Ydpi);
    }
    return hr;
}

STDMETHODIMP Image::GetImageInfo(ImageInfo* info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    UINT width = 0, height = 0;
    WICPixelFormatGUID format = {};
    double xDpi = 0, yDpi = 0;
    HRESULT hr = source_->GetSize(&width, &height);
    if (SUCCEEDED(hr)) {
        hr = source_->GetPixelFormat(&format);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // Both axes fall back together: if only one is unusable, the other is replaced too, so the two
    // never come from different origins.
    if (FAILED(source_->GetResolution(&xDpi, &yDpi)) || xDpi <= 0 || yDpi <= 0) {
        xDpi = yDpi = defaultDpi;
    }
    *info = {};
    info->RawDataFormat = rawFormat_;
    // This may differ from the source's real format, since WIC has many that the component lacks.
    // Pixels asked for in the reported format are converted by copyPixels.
    info->PixelFormat = imagingFormatOf(factory_.get(), format);
    // A tile as large as the image describes it as one undivided piece.
    info->Width = info->TileWidth = width;
    info->Height = info->TileHeight = height;
    info->Xdpi = xDpi;
    info->Ydpi = yDpi;
    info->Flags = ImageFlagsColorSpaceRGB |
                  (info->PixelFormat & PixelFormatAlpha ? ImageFlagsHasAlpha : ImageFlagsNone);
    return S_OK;
}

STDMETHODIMP Image::SetImageFlags(UINT) {
    return E_NOTIMPL;
}

STDMETHODIMP Image::Draw(HDC, const RECT*, const RECT*) {
    return E_NOTIMPL;
}

STDMETHODIMP Image::GetThumbnail(UINT, UINT, IImage**) {
    return E_NOTIMPL;
}

// The sink may answer BeginSink with the pixel format it takes; the whole image then goes to it
// in one push.
STDMETHODIMP Image::PushIntoSink(IImageSink* sink) {
    if (sink == nullptr) {
        return E_INVALIDARG;
    }
    ImageInfo info = {};
    HRESULT hr = GetImageInfo(&info);
    if (SUCCEEDED(hr)) {
        // BeginSink may rewrite info.PixelFormat, so the stride, the buffer and the conversion
        // below must be worked out after this call, from info as the sink left it.
        hr = sink->BeginSink(&info, nullptr);
    }
    if (FAILED(hr)) {
        return hr;
    }
    UINT stride = rowBytes(info.Width, info.PixelFormat);
    std::vector<BYTE> pixels(size_t(stride) * info.Height);
    WICRect whole = {0, 0, INT(info.Width), INT(info.Height)};
    hr = copyPixels(whole, info.PixelFormat, stride, pixels.data());
    if (SUCCEEDED(hr)) {
        BitmapData data = {info.Width,       info.Height,   INT(stride),
                           info.PixelFormat, pixels.data(), 0};
        RECT area = {0, 0, LONG(info.Width), LONG(info.Height)};
        hr = sink->PushPixelData(&area, &data, TRUE);
    }
    // Once BeginSink has succeeded, EndSink is called even if copying or pushing failed, and is
    // told the result so that the sink can abandon the image. The earlier failure is the one
    // returned.
    HRESULT ended = sink->EndSink(hr);
    return FAILED(hr) ? hr : ended;
}

// The caller must supply at least `stride` times the height of `area` in bytes. A format missing
// from the table and a conversion WIC refuses both give IMGERR_NOCONVERSION; a failure while
// copying returns WIC's own code.
HRESULT Image::copyPixels(const WICRect& area, PixelFormatID format, UINT stride, BYTE* into) {
    auto wanted = wicFormatOf(format);
    if (!wanted) {
        return IMGERR_NOCONVERSION;
    }
    Ref<IWICBitmapSource> converted;
    HRESULT hr = WICConvertBitmapSource(*wanted, source_.get(), converted.put());
    if (FAILED(hr)) {
        return IMGERR_NOCONVERSION;
    }
    return converted->CopyPixels(&area, stride, stride * UINT(area.Height), into);
}

STDMETHODIMP Image::GetSize(SIZE* size) {
    UINT width = 0, height = 0;
    HRESULT hr = size ? source_->GetSize(&width, &height) : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        *size = {LONG(width), LONG(height)};
    }
    return hr;
}

STDMETHODIMP Image::GetPixelFormatID(PixelFormatID* format) {
    WICPixelFormatGUID wic = {};
    HRESULT hr = format ? source_->GetPixelFormat(&wic) : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        *format = imagingFormatOf(factory_.get(), wic);
    }
    return hr;
}

// A read gets a copy in the format asked for (into the caller's buffer with
// ImageLockModeUserInputBuf); a write works on the bitmap's own pixels, in its own format.
STDMETHODIMP Image::LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) {
    SIZE size = {};
    if (data == nullptr || FAILED(GetSize(&size))) {
        return E_INVALIDARG;
    }
    RECT area = rect ? *rect : RECT{0, 0, size.cx, size.cy};
    // The area must lie inside the image and hold at least one pixel. On an image 100 wide, left
    // 90 and right 100 pass, as right is exclusive, but right 101 is refused rather than clipped.
    if (area.left < 0 || area.top < 0 || area.right > size.cx || area.bottom > size.cy ||
        area.left >= area.right || area.top >= area.bottom) {
        return E_INVALIDARG;
    }
    // Checked before either path touches writeLock_ or readCopy_, because the pointer given to the
    // current holder depends on them.
    if (locked_) {
        return IMGERR_OBJECTBUSY;
    }
    WICRect wicArea = {area.left, area.top, area.right - area.left, area.bottom - area.top};
    // Writing happens in place, with nothing to convert the pixels back on unlock, so the caller
    // must ask for the format GetPixelFormatID reports.
    if (flags & ImageLockModeWrite) {
        PixelFormatID own = 0;
        if (FAILED(GetPixelFormatID(&own)) || own != format) {
            return IMGERR_NOCONVERSION;
        }
        UINT bytes = 0, stride = 0;
        BYTE* pixels = nullptr;
        HRESULT hr =
            bitmap_->Lock(&wicArea, WICBitmapLockRead | WICBitmapLockWrite, writeLock_.put());
        if (SUCCEEDED(hr)) {
            hr = writeLock_->GetStride(&stride);
        }
        if (SUCCEEDED(hr)) {
            hr = writeLock_->GetDataPointer(&bytes, &pixels);
        }
        if (FAILED(hr)) {
            // Letting go of the WIC lock here matters because locked_ is still false: UnlockBits
            // would refuse to run, and the bitmap would stay locked.
            writeLock_ = Ref<IWICBitmapLock>();
            return hr;
        }
        *data = {UINT(wicArea.Width), UINT(wicArea.Height), INT(stride), format, pixels, flags};
        locked_ = true;
        return S_OK;
    }
    bool userBuffer = flags & ImageLockModeUserInputBuf;
    if (userBuffer && (data->Scan0 == nullptr || data->Stride <= 0)) {
        return E_INVALIDARG;
    }
    // A caller's buffer keeps its own stride; otherwise rows are packed to the padded length from
    // rowBytes.
    UINT stride = userBuffer ? UINT(data->Stride) : rowBytes(UINT(wicArea.Width), format);
    BYTE* into = static_cast<BYTE*>(data->Scan0);
    if (!userBuffer) {
        // Scan0 will point into this vector, so it must not be resized or cleared until
        // UnlockBits.
        readCopy_.assign(size_t(stride) * UINT(wicArea.Height), 0);
        into = readCopy_.data();
    }
    HRESULT hr = copyPixels(wicArea, format, stride, into);
    if (FAILED(hr)) {
        readCopy_.clear();
        return hr;
    }
    *data = {UINT(wicArea.Width), UINT(wicArea.Height), INT(stride), format, into, flags};
    locked_ = true;
    return S_OK;
}

STDMETHODIMP Image::UnlockBits(const BitmapData* data) {
    if (!locked_ || data == nullptr) {
        return IMGERR_BADUNLOCK;
    }
    // Dropping the WIC lock ends a write and clearing the copy ends a read; the one not in use is
    // already empty. Scan0 from a read without a user buffer is invalid from here on.
    writeLock_ = Ref<IWICBitmapLock>();
    readCopy_.clear();
    locked_ = false;
    return S_OK;
}

STDMETHODIMP Image::GetPalette(ColorPalette**) {
    return E_NOTIMPL;
}

STDMETHODIMP Image::SetPalette(const ColorPalette*) {
    return E_NOTIMPL;
}
