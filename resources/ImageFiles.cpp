#include "resources/ImageFiles.h"

#include "resources/ImagingFactory.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Not a secret: the address users are asked to write to when a skin file is missing.
constexpr WCHAR supportAddress[] = TEXT("support@haltora.example");
constexpr WCHAR imageNotFoundText[] = TEXT("Image not found!\r\nPlease contact : ");
// The warning box is captioned with the end of the path, which names the file.
constexpr size_t captionLength = 20;
constexpr UINT placeholderSide = 4;

WideString lastCharacters(const WideString& text, size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

IImage* placeholderImage() {
    IBitmapImage* bitmap = nullptr;
    if (FAILED(imagingFactory()->CreateNewBitmap(placeholderSide, placeholderSide,
                                                 PixelFormat16bppRGB565, &bitmap))) {
        return nullptr;
    }
    IImage* image = nullptr;
    bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image));
    bitmap->Release();
    return image;
}

size_t gdiRowBytes(UINT width, UINT bitsPerPixel) {
    return (size_t(width) * bitsPerPixel + 15) / 16 * 2;
}

// GDI takes bitmap rows padded to 16 bits; the Imaging component may pad them further.
std::vector<BYTE> gdiRows(const BitmapData& data, UINT bitsPerPixel) {
    size_t rowBytes = gdiRowBytes(data.Width, bitsPerPixel);
    std::vector<BYTE> rows(rowBytes * data.Height);
    const BYTE* source = static_cast<const BYTE*>(data.Scan0);
    size_t copied =
        std::min<size_t>(rowBytes, size_t(data.Stride < 0 ? -data.Stride : data.Stride));
    for (UINT y = 0; y < data.Height; ++y) {
        std::memcpy(&rows[y * rowBytes], source + ptrdiff_t(y) * data.Stride, copied);
    }
    return rows;
}

// Steps 4 to 6 of loading a surface: the image's pixels in `format`, as a GDI bitmap. When the
// Imaging component cannot convert them the bitmap is blank (transparent) but of the right size.
HBITMAP bitmapFromImage(IImage* image, const ImageInfo& info, PixelFormatID format) {
    UINT bitsPerPixel = GetPixelFormatSize(format);
    IBitmapImage* bitmap = nullptr;
    HRESULT hr = imagingFactory()->CreateBitmapFromImage(image, 0, 0, format,
                                                         InterpolationHintNearestNeighbor, &bitmap);
    checkImagingResult(hr, TEXT("CreateBitmapFromImage"));
    if (FAILED(hr)) {
        return CreateBitmap(int(info.Width), int(info.Height), 1, bitsPerPixel, nullptr);
    }
    RECT whole = {0, 0, LONG(info.Width), LONG(info.Height)};
    BitmapData data = {};
    hr = bitmap->LockBits(&whole, ImageLockModeRead, format, &data);
    checkImagingResult(hr, TEXT("LockBits"));
    HBITMAP result = nullptr;
    if (SUCCEEDED(hr)) {
        // Rows already laid out as GDI takes them are handed over as they are.
        std::vector<BYTE> rows;
        const void* bits = data.Scan0;
        if (size_t(data.Stride) != gdiRowBytes(data.Width, bitsPerPixel)) {
            rows = gdiRows(data, bitsPerPixel);
            bits = rows.data();
        }
        result = CreateBitmap(int(data.Width), int(data.Height), 1, bitsPerPixel, bits);
        bitmap->UnlockBits(&data);
    } else {
        result = CreateBitmap(int(info.Width), int(info.Height), 1, bitsPerPixel, nullptr);
    }
    bitmap->Release();
    return result;
}

} // namespace

IImage* loadImage(const WideString& path) {
    IImagingFactory* factory = imagingFactory();
    IImage* image = nullptr;
    if (SUCCEEDED(factory->CreateImageFromFile(path.c_str(), &image)) && image != nullptr) {
        return image;
    }
    WideString text = WideString(imageNotFoundText) + supportAddress;
    showError(text.c_str(), lastCharacters(path, captionLength).c_str(), false);
    return placeholderImage();
}

Surface* loadImageSurface(const WideString& path) {
    Surface* surface = new Surface{};
    IImage* image = loadImage(path);
    ImageInfo info = {};
    PixelFormatID format = PixelFormat16bppRGB565;
    if (image != nullptr && SUCCEEDED(image->GetImageInfo(&info))) {
        format =
            path.find(TEXT(".png")) != WideString::npos ? PixelFormat32bppPARGB : info.PixelFormat;
        surface->hbitmap = bitmapFromImage(image, info, format);
    } else {
        surface->hbitmap =
            CreateBitmap(placeholderSide, placeholderSide, 1, GetPixelFormatSize(format), nullptr);
    }
    if (image != nullptr) {
        image->Release();
    }
    BITMAP bitmap = {};
    GetObjectW(surface->hbitmap, sizeof(bitmap), &bitmap);
    surface->width = bitmap.bmWidth;
    surface->height = bitmap.bmHeight;
    surface->bitsPerPixel = BYTE(bitmap.bmBitsPixel);
    surface->hdc = CreateCompatibleDC(nullptr);
    if (surface->hdc == nullptr) {
        showError(TEXT("Display can't obtain a Device Context."),
                  TEXT("Section: CreateCompatibleDC(NULL);"), true);
    }
    SelectObject(surface->hdc, surface->hbitmap);
    return surface;
}
