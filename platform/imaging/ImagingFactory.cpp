// The Imaging factory: images from PNG files and buffers, new bitmaps, rescaled copies, and the
// PNG encoder. Files are decoded at once, so that a missing or damaged file fails here rather
// than at first use.
#include "ComObject.h"
#include "ImagingPrivate.h"
#include "PixelFormats.h"

#include "platform/base/Premultiplied.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace wince::imaging {

namespace {

HRESULT decodeImage(const uint8_t* data, size_t size, IImage** image) {
    if (!png::hasPngSignature(data, size)) {
        return IMGERR_CODECNOTFOUND; // no installed decoder knows this format
    }
    png::DecodedImage pixels;
    if (!png::decodePng(data, size, pixels, nullptr)) {
        return E_FAIL;
    }
    *image = createPngImage(std::move(pixels));
    return S_OK;
}

// Writes whole rows of 32-bit pixels into a bitmap through its own lock.
HRESULT fillBitmap(IBitmapImage* bitmap, PixelFormatID format, const std::vector<uint32_t>& pixels,
                   UINT width, UINT height) {
    BitmapData data;
    HRESULT hr = bitmap->LockBits(nullptr, ImageLockModeWrite, format, &data);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT y = 0; y < height; ++y) {
        memcpy(static_cast<uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
               pixels.data() + size_t(y) * width, size_t(width) * 4);
    }
    return bitmap->UnlockBits(&data);
}

bool isKnownHint(InterpolationHint hint) {
    return hint >= InterpolationHintDefault && hint <= InterpolationHintBicubic;
}

// The pixels a copy is made from: straight ARGB, or premultiplied ARGB with no colour above
// its alpha. A decoded file's pixels are such already and are read where they are; any other
// image's are collected through its sink.
struct SourcePixels {
    UINT width = 0, height = 0;
    PixelFormatID format = PixelFormat32bppARGB;
    const std::vector<uint32_t>* pixels = nullptr;
    std::shared_ptr<const png::DecodedImage> decoded;
    CollectedFrame collected;
};

HRESULT sourcePixelsOf(IImage* image, SourcePixels& source) {
    if ((source.decoded = decodedPixelsOf(image))) {
        source.width = source.decoded->width;
        source.height = source.decoded->height;
        source.format = PixelFormat32bppPARGB;
        source.pixels = &source.decoded->pixels;
        return S_OK;
    }
    HRESULT hr = collectFrame(image, source.collected);
    source.width = source.collected.width;
    source.height = source.collected.height;
    source.format = source.collected.format;
    source.pixels = &source.collected.pixels;
    return hr;
}

// Fills the new bitmap from the source, scaling it when the sizes differ. An unscaled copy is
// converted by the bitmap's own lock, through straight ARGB, and loses nothing. A scaled one
// is made from the premultiplied pixels, so either form of the source gives the same copy.
HRESULT copyPixels(const SourcePixels& source, UINT width, UINT height, InterpolationHint hint,
                   IBitmapImage* bitmap) {
    if (width == source.width && height == source.height) {
        return fillBitmap(bitmap, source.format, *source.pixels, width, height);
    }
    std::vector<uint32_t> premultiplied;
    if (source.format != PixelFormat32bppPARGB) {
        premultiplied.resize(source.pixels->size());
        premultiplyRow(source.pixels->data(), premultiplied.data(), premultiplied.size());
    }
    const auto& pixels = premultiplied.empty() ? *source.pixels : premultiplied;
    auto scaled = scalePremultiplied(pixels, source.width, source.height, width, height, hint);
    return fillBitmap(bitmap, PixelFormat32bppPARGB, scaled, width, height);
}

class ImagingFactory final : public com::Object<IImagingFactory> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object,
                           {{IID_IUnknown, static_cast<IImagingFactory*>(this)},
                            {IID_IImagingFactory, static_cast<IImagingFactory*>(this)}});
    }

    // There are no streams on this device.
    HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream*, IImage**) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* fileName, IImage** image) override;
    HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(const void* buffer, UINT size,
                                                    BufferDisposalFlag disposal,
                                                    IImage** image) override;

    HRESULT STDMETHODCALLTYPE CreateNewBitmap(UINT width, UINT height, PixelFormatID format,
                                              IBitmapImage** bitmap) override {
        return createBitmap(width, height, format, bitmap);
    }

    HRESULT STDMETHODCALLTYPE CreateBitmapFromImage(IImage* image, UINT width, UINT height,
                                                    PixelFormatID format, InterpolationHint hint,
                                                    IBitmapImage** bitmap) override;

    HRESULT STDMETHODCALLTYPE CreateBitmapFromBuffer(BitmapData*, IBitmapImage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageDecoder(IStream*, DWORD, IImageDecoder**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageEncoderToStream(const CLSID*, IStream*,
                                                         IImageEncoder**) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* fileName,
                                                       IImageEncoder** encoder) override;

    HRESULT STDMETHODCALLTYPE GetInstalledDecoders(UINT* count,
                                                   ImageCodecInfo** decoders) override {
        return describeInstalledCodecs(ImageCodecFlagsDecoder, count, decoders);
    }
    HRESULT STDMETHODCALLTYPE GetInstalledEncoders(UINT* count,
                                                   ImageCodecInfo** encoders) override {
        return describeInstalledCodecs(ImageCodecFlagsEncoder, count, encoders);
    }
};

HRESULT ImagingFactory::CreateImageFromFile(const WCHAR* fileName, IImage** image) {
    if (!image) {
        return E_POINTER;
    }
    *image = nullptr;
    if (!fileName || !*fileName) {
        return E_INVALIDARG;
    }
    std::vector<uint8_t> bytes;
    HRESULT hr = readImageFile(fileName, bytes);
    if (FAILED(hr)) {
        return hr;
    }
    return decodeImage(bytes.data(), bytes.size(), image);
}

HRESULT ImagingFactory::CreateImageFromBuffer(const void* buffer, UINT size,
                                              BufferDisposalFlag disposal, IImage** image) {
    if (!image) {
        return E_POINTER;
    }
    *image = nullptr;
    if (!buffer || size == 0 || disposal < BufferDisposalFlagNone ||
        disposal > BufferDisposalFlagUnmapView) {
        return E_INVALIDARG;
    }
    if (disposal == BufferDisposalFlagUnmapView) {
        return E_NOTIMPL; // this device maps no files into memory
    }
    HRESULT hr = decodeImage(static_cast<const uint8_t*>(buffer), size, image);
    // The image owns the buffer once it exists. Its pixels are already decoded, so the buffer
    // is given back now; on failure it stays the caller's.
    if (SUCCEEDED(hr)) {
        if (disposal == BufferDisposalFlagCoTaskMemFree) {
            CoTaskMemFree(const_cast<void*>(buffer));
        } else if (disposal == BufferDisposalFlagGlobalFree) {
            LocalFree(const_cast<void*>(buffer)); // one heap serves both on this platform
        }
    }
    return hr;
}

HRESULT ImagingFactory::CreateBitmapFromImage(IImage* image, UINT width, UINT height,
                                              PixelFormatID format, InterpolationHint hint,
                                              IBitmapImage** bitmap) {
    if (!bitmap) {
        return E_POINTER;
    }
    *bitmap = nullptr;
    if (!image || !isKnownHint(hint)) {
        return E_INVALIDARG;
    }
    SourcePixels source;
    HRESULT hr = sourcePixelsOf(image, source);
    if (FAILED(hr)) {
        return hr;
    }
    // A side given as 0 keeps the image's own.
    UINT newWidth = width ? width : source.width;
    UINT newHeight = height ? height : source.height;
    if (source.decoded && format == PixelFormat32bppPARGB && newWidth == source.width &&
        newHeight == source.height) {
        try {
            *bitmap = createBitmapOf(source.decoded);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    IBitmapImage* result = nullptr;
    // The copy writes every pixel of the new bitmap.
    hr = createBitmap(newWidth, newHeight, format, &result, BitmapContents::ToBeOverwritten);
    if (SUCCEEDED(hr)) {
        try {
            hr = copyPixels(source, newWidth, newHeight, hint, result);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY; // a rescale needs buffers of its own
        }
    }
    if (FAILED(hr)) {
        if (result) {
            result->Release();
        }
        return hr;
    }
    *bitmap = result;
    return S_OK;
}

HRESULT ImagingFactory::CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* fileName,
                                                 IImageEncoder** encoder) {
    if (!encoder) {
        return E_POINTER;
    }
    *encoder = nullptr;
    if (!clsid || !fileName || !*fileName) {
        return E_INVALIDARG;
    }
    if (*clsid != CLSID_PngCodec) {
        return IMGERR_CODECNOTFOUND;
    }
    *encoder = createPngEncoder(fileName);
    return S_OK;
}

} // namespace

HRESULT createImagingFactory(REFIID iid, void** object) {
    auto* factory = new ImagingFactory;
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

} // namespace wince::imaging
