// A decoded PNG file: a read-only image whose pixels are premultiplied ARGB.
#include "ComObject.h"
#include "ImagingPrivate.h"

namespace wince::imaging {

namespace {

// The pixels are held through a shared pointer to a const image, apart from the COM reference
// count, so whoever took them from pixels() can go on reading them after this object is gone.
class PngImage final : public com::Object<IImage> {
public:
    explicit PngImage(png::DecodedImage pixels)
        : image_(std::make_shared<const png::DecodedImage>(std::move(pixels))) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // Both interface IDs lead to the same IImage pointer, which keeps the COM rule that an
        // object has one IUnknown identity.
        return answerQuery(
            iid, object,
            {{IID_IUnknown, static_cast<IImage*>(this)}, {IID_IImage, static_cast<IImage*>(this)}});
    }

    // The size follows from the pixel counts at the fixed resolution: 96 pixels give 2540, and 10
    // pixels give 265 after rounding.
    HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE* size) override {
        if (!size) {
            return E_INVALIDARG;
        }
        *size = physicalSize(image_->width, image_->height);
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
        // The decoded rows lie without padding, so the stride is exactly four bytes per pixel.
        return pushIntoSink(sink, describe(),
                            reinterpret_cast<const uint8_t*>(image_->pixels.data()),
                            ptrdiff_t(image_->width) * 4);
    }

    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT, UINT, IImage**) override { return E_NOTIMPL; }

    const std::shared_ptr<const png::DecodedImage>& pixels() const { return image_; }

private:
    // Every PNG file, whatever its colour type, is offered as premultiplied ARGB: that is the
    // form its pixels are decoded to.
    ImageInfo describe() const {
        // hasAlpha changes just the flags; an opaque file still reports the premultiplied format,
        // which must match the pixels that PushIntoSink hands over.
        return describeImage(ImageFormatPNG, PixelFormat32bppPARGB, image_->width, image_->height,
                             image_->hasAlpha);
    }

    std::shared_ptr<const png::DecodedImage> image_;
};

} // namespace

IImage* createPngImage(png::DecodedImage pixels) {
    return new PngImage(std::move(pixels));
}

std::shared_ptr<const png::DecodedImage> decodedPixelsOf(IImage* image) {
    // The cast yields null for a null pointer as well as for another class of image, and both end
    // as an empty result.
    auto* decoded = dynamic_cast<PngImage*>(image);
    return decoded ? decoded->pixels() : nullptr;
}

} // namespace wince::imaging
