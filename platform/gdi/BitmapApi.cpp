// Bitmaps: compatible, device-dependent from given bits, and DIB sections.
#include "Bitmap.h"
#include "DeviceContext.h"
#include "DibInfo.h"
#include "platform/kernel/Trace.h"

#include <windows.h>

#include <cstring>
#include <optional>

using namespace wince::gdi;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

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

// Device-dependent bitmaps of every depth Windows CE has: 1 bit is monochrome, 16 bits 5-6-5,
// the palette depths take the default colour tables.
std::optional<PixelFormat> formatOfDepth(UINT bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return PixelFormat::Mono;
    case 2:
        return PixelFormat::Indexed2;
    case 4:
        return PixelFormat::Indexed4;
    case 8:
        return PixelFormat::Indexed8;
    case 16:
        return PixelFormat::Rgb565;
    case 24:
        return PixelFormat::Bgr24;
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

HBITMAP createCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = nullptr;
    if (hdc && !(dc = findDC(hdc))) {
        return nullptr;
    }
    if (auto refused = refuseSize(width, height)) {
        return *refused;
    }
    Bitmap* selected = dc ? dc->bitmap() : nullptr;
    if (!selected) {
        return publish(Bitmap::create(width, height, PixelFormat::Rgb565));
    }
    return publish(Bitmap::create(width, height, selected->format(), Bitmap::Contents::Zeroed,
                                  selected->layout()));
}

HBITMAP createBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    std::optional<PixelFormat> format = formatOfDepth(bitsPerPixel);
    if (planes != 1 || !format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (auto refused = refuseSize(width, height)) {
        return *refused;
    }
    ColorLayout layout;
    layout.colors = defaultColorTable(int(bitsPerPixel));
    auto contents = bits ? Bitmap::Contents::ToBeOverwritten : Bitmap::Contents::Zeroed;
    std::unique_ptr<Bitmap> bitmap = Bitmap::create(width, height, *format, contents, layout);
    if (bitmap && bits) {
        copyRows(*bitmap, bits);
    }
    return publish(std::move(bitmap));
}

// What GetObject reports of a section: the header as given, in its basic size, with the image
// size filled in, the colour count of the table it has, and the masks of BI_BITFIELDS.
void describeSection(Bitmap& bitmap, const BITMAPINFO& info, const DibDescription& dib) {
    BITMAPINFOHEADER header = info.bmiHeader;
    header.biSize = sizeof header;
    header.biSizeImage = DWORD(dib.stride() * dib.rows);
    DWORD colors = DWORD(dib.layout.colors.size());
    if (!header.biClrUsed || header.biClrUsed > colors) {
        header.biClrUsed = colors;
    }
    DWORD masks[3] = {0, 0, 0};
    if (header.biCompression == BI_BITFIELDS) {
        std::memcpy(masks, reinterpret_cast<const uint8_t*>(&info) + sizeof header, sizeof masks);
    }
    bitmap.setSectionDescription(header, masks);
}

HBITMAP createDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    if (bits) {
        *bits = nullptr;
    }
    DibDescription dib;
    // File mappings do not exist on this device, so a section handle cannot be honoured.
    if (describeDib(info, usage, dib) != ERROR_SUCCESS || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    (void)hdc;
    (void)offset;
    if (!validBitmapSize(dib.width, int(std::min(dib.rows, 1LL << 30)))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<Bitmap> bitmap =
        Bitmap::createSection(dib.width, int(dib.rows), dib.format, dib.topDown, dib.layout);
    if (bitmap) {
        describeSection(*bitmap, *info, dib);
        if (bits) {
            *bits = bitmap->memory();
        }
    }
    return publish(std::move(bitmap));
}

} // namespace

extern "C" {

// The new bitmap has the format of the one selected in the DC; the screen's is 5-6-5. Without
// a DC, the screen is meant.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    return traced(Channel::gdi, __func__, createCompatibleBitmap(hdc, width, height), hdc, width,
                  height);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits) {
    return traced(Channel::gdi, __func__, createBitmap(width, height, planes, bitsPerPixel, bits),
                  width, height, planes, bitsPerPixel, bits);
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset) {
    return traced(Channel::gdi, __func__, createDIBSection(hdc, info, usage, bits, section, offset),
                  hdc, info, usage, bits, section, offset);
}

} // extern "C"
