// An in-memory bitmap: pixels in one of the supported formats, readable and writable through
// LockBits in any of them, and usable as an image.
#include "ComObject.h"
#include "ImagingPrivate.h"
#include "PixelFormats.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace wince::imaging {

namespace {

constexpr UINT lockModes = ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf;

// The state of the one lock a bitmap can have at a time. LockBits fills it, and UnlockBits works
// from it, not from the caller's BitmapData, when it writes pixels back.
struct Lock {
    bool active = false;
    RECT area{};
    UINT flags = 0;
    PixelFormatID format = 0;
    // The address handed to the caller: into the bitmap, into `buffer` or the caller's own memory.
    // UnlockBits recognises the lock by it.
    uint8_t* scan0 = nullptr;
    ptrdiff_t stride = 0;
    bool direct = false;         // scan0 points into the bitmap's own pixels
    std::vector<uint8_t> buffer; // the converted copy when it does not
};

class BitmapImage final : public com::Object<IBitmapImage, IImage> {
public:
    // Without BitmapContents::Cleared the pixels start with indeterminate values, which saves
    // zeroing memory that is about to be overwritten.
    BitmapImage(UINT width, UINT height, PixelFormatID format, BitmapContents contents)
        : width_(width), height_(height), format_(format), stride_(rowStride(format, width)),
          pixels_(contents == BitmapContents::Cleared
                      ? std::make_shared<uint8_t[]>(stride_ * height)
                      : std::make_shared_for_overwrite<uint8_t[]>(stride_ * height)) {}

    // Borrows the decoded image's pixels, which nothing writes, until the first write.
    explicit BitmapImage(std::shared_ptr<const png::DecodedImage> image)
        : width_(image->width), height_(image->height), format_(PixelFormat32bppPARGB),
          stride_(size_t(width_) * 4),
          pixels_(image, reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(image->pixels.data()))),
          borrowed_(true) {}

    // Both interfaces derive from IUnknown, so the cast has to name one of them. It is the same
    // one each time because COM compares IUnknown pointers to tell whether two interfaces belong
    // to one object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object,
                           {{IID_IUnknown, static_cast<IBitmapImage*>(this)},
                            {IID_IBitmapImage, static_cast<IBitmapImage*>(this)},
                            {IID_IImage, static_cast<IImage*>(this)}});
    }

    HRESULT STDMETHODCALLTYPE GetSize(SIZE* size) override {
        if (!size) {
            return E_INVALIDARG;
        }
        *size = SIZE{LONG(width_), LONG(height_)};
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetPixelFormatID(PixelFormatID* format) override {
        if (!format) {
            return E_INVALIDARG;
        }
        *format = format_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE LockBits(const RECT* rect, UINT flags, PixelFormatID format,
                                       BitmapData* data) override;
    HRESULT STDMETHODCALLTYPE UnlockBits(const BitmapData* data) override;

    HRESULT STDMETHODCALLTYPE GetPalette(ColorPalette**) override { return IMGERR_NOPALETTE; }
    HRESULT STDMETHODCALLTYPE SetPalette(const ColorPalette*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE* size) override {
        if (!size) {
            return E_INVALIDARG;
        }
        *size = physicalSize(width_, height_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) override {
        if (!info) {
            return E_INVALIDARG;
        }
        *info = describe();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetImageFlags(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Draw(HDC, const RECT*, const RECT*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE PushIntoSink(IImageSink* sink) override {
        if (lock_.active) {
            return IMGERR_OBJECTBUSY; // locked pixels may be half written
        }
        return pushIntoSink(sink, describe(), pixels_.get(), ptrdiff_t(stride_));
    }

    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT, UINT, IImage**) override { return E_NOTIMPL; }

private:
    ImageInfo describe() const {
        return describeImage(ImageFormatMemoryBMP, format_, width_, height_,
                             hasAlphaChannel(format_));
    }
    HRESULT checkLock(const RECT* rect, UINT flags, PixelFormatID format, const BitmapData* data,
                      RECT& area) const;
    // The bitmap's own stride and format apply here, not those of a lock: with 4 bytes a pixel and
    // a stride of 40, (3, 2) lies at byte 2 * 40 + 3 * 4 = 92.
    uint8_t* pixelAt(LONG x, LONG y) {
        return pixels_.get() + size_t(y) * stride_ + size_t(x) * bytesPerPixel(format_);
    }
    // Before a write: borrowed pixels are copied into the bitmap's own.
    void ownPixels() {
        if (borrowed_) {
            // Allocated before any member changes, so if this throws the bitmap still borrows its
            // old pixels intact.
            auto own = std::make_shared_for_overwrite<uint8_t[]>(stride_ * height_);
            std::memcpy(own.get(), pixels_.get(), stride_ * height_);
            pixels_ = std::move(own);
            borrowed_ = false;
        }
    }

    UINT width_;
    UINT height_;
    PixelFormatID format_;
    size_t stride_;
    // When borrowed, this points at the decoded image's pixels but shares ownership of the whole
    // image, which therefore lives as long as the bitmap needs it.
    std::shared_ptr<uint8_t[]> pixels_;
    bool borrowed_ = false;
    Lock lock_;
};

// Tests a request without changing the bitmap, and sets `area` to the rectangle asked for, or to
// the whole bitmap when `rect` is null.
HRESULT BitmapImage::checkLock(const RECT* rect, UINT flags, PixelFormatID format,
                               const BitmapData* data, RECT& area) const {
    // The caller must ask to read, to write or both; ImageLockModeUserInputBuf alone is refused,
    // as are unknown flags.
    if (!data || (flags & ~lockModes) || !(flags & (ImageLockModeRead | ImageLockModeWrite))) {
        return E_INVALIDARG;
    }
    if (lock_.active) {
        return IMGERR_BADLOCK;
    }
    area = rect ? *rect : RECT{0, 0, LONG(width_), LONG(height_)};
    // Right and bottom are exclusive, so they may equal the bitmap's size. Empty and inverted
    // rectangles fail, which keeps the width and height computed in LockBits above zero.
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > LONG(width_) || area.bottom > LONG(height_)) {
        return E_INVALIDARG;
    }
    if (!isSupportedFormat(format)) {
        return IMGERR_NOCONVERSION;
    }
    if (flags & ImageLockModeUserInputBuf) {
        // A row of the caller's buffer must hold the locked width in the requested format, not the
        // bitmap's: 10 pixels of 4 bytes need a stride of at least 40 in either direction.
        size_t rowBytes = size_t(area.right - area.left) * bytesPerPixel(format);
        if (!data->Scan0 || size_t(std::abs(data->Stride)) < rowBytes) {
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

HRESULT BitmapImage::LockBits(const RECT* rect, UINT flags, PixelFormatID format,
                              BitmapData* data) {
    RECT area;
    if (HRESULT hr = checkLock(rect, flags, format, data, area); FAILED(hr)) {
        return hr;
    }
    UINT width = area.right - area.left;
    UINT height = area.bottom - area.top;
    // This must come before pixelAt is used below, since it may replace the pixels and a direct
    // lock would otherwise point into the shared image. A lock that only reads leaves them
    // borrowed.
    if (flags & ImageLockModeWrite) {
        try {
            ownPixels();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    lock_ = Lock{true, area, flags, format, nullptr, 0, false, {}};
    // The caller's buffer takes precedence even when the formats match, so such a lock is never
    // direct and its pixels are always carried over by convertPixels.
    if (flags & ImageLockModeUserInputBuf) {
        lock_.scan0 = static_cast<uint8_t*>(data->Scan0);
        lock_.stride = data->Stride;
    } else if (format == format_) {
        lock_.direct = true;
        lock_.scan0 = pixelAt(area.left, area.top);
        lock_.stride = ptrdiff_t(stride_);
    } else {
        lock_.stride = ptrdiff_t(rowStride(format, width));
        try {
            // The buffer covers just the locked area. It starts as zeros, and UnlockBits writes
            // all of it back, so under a lock that only writes, pixels the caller leaves alone are
            // replaced too.
            lock_.buffer.assign(size_t(lock_.stride) * height, 0);
        } catch (const std::bad_alloc&) {
            // The lock was already marked active above; without this reset the failed call would
            // block every later LockBits and PushIntoSink.
            lock_ = Lock{};
            return E_OUTOFMEMORY;
        }
        lock_.scan0 = lock_.buffer.data();
    }
    // A lock that only writes skips this, so the caller does not see the bitmap's present pixels
    // in a converted copy or in its own buffer.
    if ((flags & ImageLockModeRead) && !lock_.direct) {
        convertPixels(format_, pixelAt(area.left, area.top), ptrdiff_t(stride_), format,
                      lock_.scan0, lock_.stride, width, height);
    }
    *data = BitmapData{width, height, INT(lock_.stride), format, lock_.scan0, 0};
    return S_OK;
}

HRESULT BitmapImage::UnlockBits(const BitmapData* data) {
    // Only Scan0 is compared, so the caller has to pass back the address LockBits gave. A mismatch
    // leaves the lock in place.
    if (!lock_.active || !data || data->Scan0 != lock_.scan0) {
        return IMGERR_BADUNLOCK;
    }
    // Writes through a direct lock are already in the bitmap. Otherwise the conversion runs the
    // other way from LockBits, over the same area.
    if ((lock_.flags & ImageLockModeWrite) && !lock_.direct) {
        const RECT& area = lock_.area;
        convertPixels(lock_.format, lock_.scan0, lock_.stride, format_,
                      pixelAt(area.left, area.top), ptrdiff_t(stride_), area.right - area.left,
                      area.bottom - area.top);
    }
    // This also frees the converted copy, so it has to follow the write-back, and the caller's
    // Scan0 may no longer be used.
    lock_ = Lock{};
    return S_OK;
}

} // namespace

// The pixels are not copied here: the bitmap shares the image, in PixelFormat32bppPARGB, until a
// lock for writing.
IBitmapImage* createBitmapOf(std::shared_ptr<const png::DecodedImage> image) {
    return new BitmapImage(std::move(image));
}

HRESULT createBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap,
                     BitmapContents contents) {
    if (!bitmap) {
        return E_POINTER;
    }
    *bitmap = nullptr;
    if (width == 0 || height == 0 || !isSupportedFormat(format)) {
        return E_INVALIDARG;
    }
    // The product is taken in 64 bits because 65536 * 65536 would wrap to 0 in 32. Sizes over the
    // limits are reported like a failed allocation, before any memory is asked for.
    if (width > png::maximumImageSide || height > png::maximumImageSide ||
        uint64_t(width) * height > png::maximumImagePixels) {
        return E_OUTOFMEMORY;
    }
    try {
        // Rows with padding are cleared whatever is written into them, so no byte is unknown.
        bool padded = rowStride(format, width) != size_t(width) * bytesPerPixel(format);
        *bitmap =
            new BitmapImage(width, height, format, padded ? BitmapContents::Cleared : contents);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace wince::imaging
