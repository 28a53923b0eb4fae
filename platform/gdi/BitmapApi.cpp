// Bitmaps: compatible, device-dependent from given bits, and DIB sections.
#include "Bitmap.h"
#include "DeviceContext.h"

#include <windows.h>

#include <cstring>
#include <optional>

using namespace wince::gdi;

namespace {

constexpr DWORD infoHeaderSize = sizeof(BITMAPINFOHEADER);

// Channel masks of BI_BITFIELDS, red first.
struct Masks {
    DWORD red, green, blue;
};
constexpr Masks masks565{0xF800, 0x07E0, 0x001F};
constexpr Masks masks555{0x7C00, 0x03E0, 0x001F};
constexpr Masks masks888{0x00FF0000, 0x0000FF00, 0x000000FF};

bool operator==(const Masks& a, const Masks& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

HBITMAP publish(std::unique_ptr<Bitmap> bitmap) {
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(addObject(std::move(bitmap)));
}

// Sizes are checked before anything is allocated: negative is a bad parameter, zero gives the
// 1x1 monochrome bitmap that Windows hands out for it, too large is out of memory.
std::optional<HBITMAP> refuseSize(int width, int height) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0) {
        return publish(Bitmap::create(1, 1, PixelFormat::Mono));
    }
    if (!validBitmapSize(width, height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return std::nullopt;
}

std::optional<PixelFormat> formatOfDepth(UINT bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return PixelFormat::Mono;
    case 16:
        return PixelFormat::Rgb565;
    case 32:
        return PixelFormat::Argb32;
    default:
        return std::nullopt;
    }
}

// Given rows are padded to 2 bytes, as device-dependent bitmaps are.
// Fills every byte of a bitmap made to be overwritten: the rows given, and zeros after each.
void copyRows(const Bitmap& bitmap, const void* bits) {
    const PixelBuffer& pixels = bitmap.pixels();
    size_t rowBytes = size_t((long(pixels.width) * bitsPerPixel(pixels.format) + 7) / 8);
    size_t padding = size_t(pixels.stride) - rowBytes;
    size_t sourceStride = size_t(bitmap.reportedStride());
    auto* source = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(pixels.row(y), source + sourceStride * size_t(y), rowBytes);
        std::memset(pixels.row(y) + rowBytes, 0, padding);
    }
}

std::optional<PixelFormat> sectionFormat(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    Masks masks{};
    if (header.biCompression == BI_BITFIELDS) {
        // The masks follow the basic header; larger headers keep them at the same offset.
        std::memcpy(&masks, reinterpret_cast<const uint8_t*>(&info) + infoHeaderSize, sizeof masks);
    } else if (header.biCompression != BI_RGB) {
        return std::nullopt;
    }
    bool plain = header.biCompression == BI_RGB;
    if (header.biBitCount == 16 && (plain || masks == masks555)) {
        return PixelFormat::Rgb555;
    }
    if (header.biBitCount == 16 && masks == masks565) {
        return PixelFormat::Rgb565;
    }
    if (header.biBitCount == 32 && (plain || masks == masks888)) {
        return PixelFormat::Argb32;
    }
    return std::nullopt;
}

} // namespace

extern "C" {

// The new bitmap has the format of the one selected in the DC; the screen's is 5-6-5. Without
// a DC, the screen is meant.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = nullptr;
    if (hdc && !(dc = findDC(hdc))) {
        return nullptr;
    }
    if (auto refused = refuseSize(width, height)) {
        return *refused;
    }
    PixelFormat format = dc ? dc->format() : PixelFormat::Rgb565;
    return publish(Bitmap::create(width, height, format));
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits) {
    std::optional<PixelFormat> format = formatOfDepth(bitsPerPixel);
    if (planes != 1 || !format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (auto refused = refuseSize(width, height)) {
        return *refused;
    }
    auto contents = bits ? Bitmap::Contents::ToBeOverwritten : Bitmap::Contents::Zeroed;
    std::unique_ptr<Bitmap> bitmap = Bitmap::create(width, height, *format, contents);
    if (bitmap && bits) {
        copyRows(*bitmap, bits);
    }
    return publish(std::move(bitmap));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD) {
    if (bits) {
        *bits = nullptr;
    }
    std::optional<PixelFormat> format;
    if (info && info->bmiHeader.biSize >= infoHeaderSize) {
        format = sectionFormat(*info);
    }
    // File mappings do not exist on this device, so a section handle cannot be honoured.
    if (!format || section || info->bmiHeader.biPlanes != 1 || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight == 0 || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG height = info->bmiHeader.biHeight;
    bool topDown = height < 0;
    long long rows = topDown ? -(long long)height : height;
    if (!validBitmapSize(info->bmiHeader.biWidth, int(std::min(rows, 1LL << 30)))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap =
        Bitmap::createSection(info->bmiHeader.biWidth, int(rows), *format, topDown);
    if (bitmap && bits) {
        *bits = bitmap->memory();
    }
    return publish(std::move(bitmap));
}

} // extern "C"
