/*
 * Implements the imaging factory on top of WIC: it opens files with WIC's decoders, creates or
 * converts bitmaps, and wraps the results in Image objects. One WIC factory, made in create and
 * held by the object, serves these calls. A converted copy passes through a chain of source,
 * optional scaler and format converter, and bitmapOf then reads its pixels into a new bitmap. The
 * only encoder listed is also the only one accepted for writing a file.
 */
#include "Factory.h"

#include "Image.h"
#include "PixelFormats.h"
#include "PngEncoder.h"

#include <cwchar>

// This component's own class: the PNG encoder it lists and makes.
const CLSID CLSID_PngEncoderOverWic = {
    0xfa1c62f4, 0x08d5, 0x4305, {0xa2, 0x79, 0x94, 0x88, 0x12, 0xb2, 0xb3, 0x22}};

namespace {

// The class id is held by reference, so a description must not outlive the constant it names; here
// each lives only for one listCodec call.
struct CodecDescription {
    const CLSID& clsid;
    const WCHAR* name;
    DWORD flags;
};

// A list of one codec in one block of task memory, its texts after it, as the caller frees it
// with one CoTaskMemFree.
HRESULT listCodec(const CodecDescription& codec, UINT* count, ImageCodecInfo** codecs) {
    if (count == nullptr || codecs == nullptr) {
        return E_INVALIDARG;
    }
    // The order must match that of the fields below, as the two arrays are walked with one index.
    const WCHAR* texts[] = {codec.name, L"imaging.dll", L"PNG", L"*.PNG", L"image/png"};
    size_t bytes = sizeof(ImageCodecInfo);
    for (const WCHAR* text : texts) {
        // Each text counts with its terminator: "PNG" adds four WCHARs.
        bytes += (wcslen(text) + 1) * sizeof(WCHAR);
    }
    auto* info = static_cast<ImageCodecInfo*>(CoTaskMemAlloc(bytes));
    if (info == nullptr) {
        return E_OUTOFMEMORY;
    }
    *info = {};
    // The texts start right behind the structure, in the same block.
    auto* next = reinterpret_cast<WCHAR*>(info + 1);
    const WCHAR** fields[] = {&info->CodecName, &info->DllName, &info->FormatDescription,
                              &info->FilenameExtension, &info->MimeType};
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        *fields[i] = next;
        wcscpy(next, texts[i]);
        next += wcslen(texts[i]) + 1;
    }
    info->Clsid = codec.clsid;
    info->FormatID = ImageFormatPNG;
    info->Flags = codec.flags | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
    info->Version = 1;
    *count = 1;
    *codecs = info;
    return S_OK;
}

// Hints without a case of their own, the default one included, become linear.
WICBitmapInterpolationMode interpolationOf(InterpolationHint hint) {
    switch (hint) {
    case InterpolationHintNearestNeighbor:
        return WICBitmapInterpolationModeNearestNeighbor;
    case InterpolationHintAveraging:
        return WICBitmapInterpolationModeFant;
    case InterpolationHintBicubic:
        return WICBitmapInterpolationModeCubic;
    default:
        return WICBitmapInterpolationModeLinear;
    }
}

} // namespace

HRESULT Factory::create(REFIID iid, void** object) {
    Ref<IWICImagingFactory> wic;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(wic.put()));
    if (FAILED(hr)) {
        return hr;
    }
    // The Ref gives back the reference the new object starts with. After a successful
    // QueryInterface the caller's reference is the one left; after a failed one the object goes.
    Ref<Factory> factory(new Factory(wic.get()));
    return factory->QueryInterface(iid, object);
}

// A Ref takes over a reference without adding one, so the constructor adds its own; the Ref in
// create still releases the one it holds.
Factory::Factory(IWICImagingFactory* wic) : wic_(wic) {
    wic->AddRef();
}

STDMETHODIMP Factory::QueryInterface(REFIID iid, void** object) {
    bool known = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImagingFactory);
    return handOut(known ? static_cast<IImagingFactory*>(this) : nullptr, object);
}

STDMETHODIMP Factory::CreateImageFromFile(const WCHAR* fileName, IImage** image) {
    if (fileName == nullptr || image == nullptr) {
        return E_INVALIDARG;
    }
    *image = nullptr;
    Ref<IWICBitmapDecoder> decoder;
    Ref<IWICBitmapFrameDecode> frame;
    GUID container = GUID_NULL;
    HRESULT hr = wic_->CreateDecoderFromFilename(fileName, nullptr, GENERIC_READ,
                                                 WICDecodeMetadataCacheOnDemand, decoder.put());
    if (SUCCEEDED(hr)) {
        hr = decoder->GetFrame(0, frame.put());
    }
    if (SUCCEEDED(hr)) {
        // The result is not checked because container starts as GUID_NULL: if the query fails, the
        // file simply counts as not PNG.
        decoder->GetContainerFormat(&container);
        GUID raw = IsEqualGUID(container, GUID_ContainerFormatPng) ? ImageFormatPNG : GUID_NULL;
        *image = Image::ofFile(wic_.get(), frame.get(), raw);
    }
    return hr;
}

STDMETHODIMP Factory::CreateNewBitmap(UINT width, UINT height, PixelFormatID format,
                                      IBitmapImage** bitmap) {
    // The format is looked up first so that an unknown one is refused together with a zero side,
    // before anything is created.
    auto wicFormat = wicFormatOf(format);
    if (bitmap == nullptr || width == 0 || height == 0 || !wicFormat) {
        return E_INVALIDARG;
    }
    *bitmap = nullptr;
    Ref<IWICBitmap> pixels;
    HRESULT hr = wic_->CreateBitmap(width, height, *wicFormat, WICBitmapCacheOnLoad, pixels.put());
    if (SUCCEEDED(hr)) {
        *bitmap = Image::ofBitmap(wic_.get(), pixels.get());
    }
    return hr;
}

// A width and height of 0 keep the image's own size.
STDMETHODIMP Factory::CreateBitmapFromImage(IImage* image, UINT width, UINT height,
                                            PixelFormatID format, InterpolationHint hint,
                                            IBitmapImage** bitmap) {
    Ref<IWICBitmapSource> source;
    if (image == nullptr || bitmap == nullptr ||
        FAILED(
            image->QueryInterface(IID_IWICBitmapSource, reinterpret_cast<void**>(source.put())))) {
        return E_INVALIDARG; // only the images this component made are known here
    }
    *bitmap = nullptr;
    auto wicFormat = wicFormatOf(format);
    UINT ownWidth = 0, ownHeight = 0;
    if (!wicFormat || FAILED(source->GetSize(&ownWidth, &ownHeight))) {
        return IMGERR_NOCONVERSION;
    }
    // Each side is filled in by itself: a width of 0 and a height of 320 for a 480 by 640 image
    // give 480 by 320, so the proportions are not kept.
    width = width ? width : ownWidth;
    height = height ? height : ownHeight;
    // At the image's own size no scaler is put in, and the hint has no effect.
    if (width != ownWidth || height != ownHeight) {
        Ref<IWICBitmapScaler> scaler;
        HRESULT hr = wic_->CreateBitmapScaler(scaler.put());
        if (SUCCEEDED(hr)) {
            hr = scaler->Initialize(source.get(), width, height, interpolationOf(hint));
        }
        if (FAILED(hr)) {
            return hr;
        }
        // detach moves the scaler's reference into the new Ref without changing the count. The old
        // source can be let go here, as the scaler holds its own reference to it.
        source = Ref<IWICBitmapSource>(scaler.detach());
    }
    Ref<IWICBitmapSource> converted;
    if (FAILED(WICConvertBitmapSource(*wicFormat, source.get(), converted.put()))) {
        return IMGERR_NOCONVERSION;
    }
    return bitmapOf(converted.get(), bitmap);
}

// The pixels are read once, into a bitmap of the component's own.
HRESULT Factory::bitmapOf(IWICBitmapSource* source, IBitmapImage** bitmap) {
    Ref<IWICBitmap> pixels;
    // Loading at once runs the whole chain of scaler and converter here, so the bitmap no longer
    // depends on the source and later reads do not scale again.
    HRESULT hr = wic_->CreateBitmapFromSource(source, WICBitmapCacheOnLoad, pixels.put());
    if (SUCCEEDED(hr)) {
        *bitmap = Image::ofBitmap(wic_.get(), pixels.get());
    }
    return hr;
}

STDMETHODIMP Factory::CreateImageEncoderToFile(const CLSID* clsid, const WCHAR* fileName,
                                               IImageEncoder** encoder) {
    // A caller gets this class id from GetInstalledEncoders; a null or any other id, even that of
    // a WIC encoder, is answered as codec not found.
    if (clsid == nullptr || !IsEqualCLSID(*clsid, CLSID_PngEncoderOverWic)) {
        return IMGERR_CODECNOTFOUND;
    }
    return PngEncoder::toFile(wic_.get(), fileName, encoder);
}

STDMETHODIMP Factory::GetInstalledEncoders(UINT* count, ImageCodecInfo** encoders) {
    return listCodec({CLSID_PngEncoderOverWic, L"PNG encoder over WIC", ImageCodecFlagsEncoder},
                     count, encoders);
}

STDMETHODIMP Factory::GetInstalledDecoders(UINT* count, ImageCodecInfo** decoders) {
    // The class id listed here is WIC's own PNG decoder, not a class of this component.
    return listCodec({CLSID_WICPngDecoder, L"PNG decoder of WIC", ImageCodecFlagsDecoder}, count,
                     decoders);
}

// Streams, buffers and decoders of their own are not used by the programs this component serves.
STDMETHODIMP Factory::CreateImageFromStream(IStream*, IImage**) {
    // The output pointer is not written, here or in the calls below, so a caller must go by the
    // result.
    return E_NOTIMPL;
}

STDMETHODIMP Factory::CreateImageFromBuffer(const void*, UINT, BufferDisposalFlag, IImage**) {
    return E_NOTIMPL;
}

STDMETHODIMP Factory::CreateBitmapFromBuffer(BitmapData*, IBitmapImage**) {
    return E_NOTIMPL;
}

STDMETHODIMP Factory::CreateImageDecoder(IStream*, DWORD, IImageDecoder**) {
    return E_NOTIMPL;
}

STDMETHODIMP Factory::CreateImageEncoderToStream(const CLSID*, IStream*, IImageEncoder**) {
    return E_NOTIMPL;
}
