/*
 * Turns a BITMAPINFO into a DibDescription, and that into a PixelBuffer lying over the caller's
 * own bits. describeDib checks the header and the size, then describeFormat picks the format by
 * depth and fills in a colour table or channel masks where the format needs them. viewOf expects a
 * description that describeDib has accepted. It copies no pixels, and for formats that are not
 * direct the buffer points at the layout inside the description, so both the bits and the
 * description must outlive the view.
 */
#include "DibInfo.h"

#include "RasterFormats.h"

#include <algorithm>
#include <cstring>

namespace wince::gdi {

namespace {

// Both the smallest header accepted and the offset at which the channel masks are read.
constexpr DWORD infoHeaderSize = sizeof(BITMAPINFOHEADER);
// Red, green, blue, the order in which BI_BITFIELDS stores them. Masks with red and blue swapped
// therefore match none of these sets.
constexpr DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
constexpr DWORD masks555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr DWORD masks888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

// The position is the pixel value: 9 is bright red and 15 is white.
constexpr COLORREF vgaColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

bool sameMasks(const DWORD* a, const DWORD* b) {
    return std::equal(a, a + 3, b);
}

// Masks of single runs of bits, apart from one another and inside the pixel.
bool validMasks(const DWORD* masks, int bits) {
    // Gathers the bits claimed so far, so that a later mask sharing one of them is refused.
    DWORD seen = 0;
    for (int i = 0; i < 3; ++i) {
        int shift, width;
        // maskShape must come first because it sets shift and width. At 16 bits 0xF800 has shift
        // 11 and width 5, which just fits; 0x00FF0000 would end at bit 24 and is refused.
        if (!raster::maskShape(masks[i], shift, width) || shift + width > bits ||
            (seen & masks[i])) {
            return false;
        }
        seen |= masks[i];
    }
    return true;
}

// The table always gets its full 2^bits entries, so any pixel value finds a colour. biClrUsed 0
// means all are given, and a larger count is cut to the full size. With 4 bits and biClrUsed 10,
// ten entries are read and the last six stay black.
std::vector<COLORREF> colorTableOf(const BITMAPINFO& info, int bits) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    size_t entries = size_t(1) << bits;
    size_t given = header.biClrUsed ? std::min<size_t>(header.biClrUsed, entries) : entries;
    std::vector<COLORREF> colors(entries, RGB(0, 0, 0));
    // The table starts after the header's own stated size, not after the basic header, so that
    // longer headers work too.
    const auto* table = reinterpret_cast<const uint8_t*>(&info) + header.biSize;
    for (size_t i = 0; i < given; ++i) {
        RGBQUAD quad;
        std::memcpy(&quad, table + i * sizeof quad, sizeof quad);
        colors[i] = RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
    }
    return colors;
}

// The caller passes only 1, 2, 4 or 8, so the default stands for 8.
PixelFormat indexedFormat(int bits) {
    switch (bits) {
    case 1:
        return PixelFormat::Indexed1;
    case 2:
        return PixelFormat::Indexed2;
    case 4:
        return PixelFormat::Indexed4;
    default:
        return PixelFormat::Indexed8;
    }
}

// Called for 16 and 32 bits only. Common mask sets get a format of their own; others, such as
// 0x0F00, 0x00F0, 0x000F, become Masks16 or Masks32 and carry their masks in the layout.
DWORD describeMasked(const BITMAPINFO& info, int bits, DibDescription& dib) {
    DWORD masks[3];
    // The masks follow the basic header; larger headers keep them at the same offset.
    std::memcpy(masks, reinterpret_cast<const uint8_t*>(&info) + infoHeaderSize, sizeof masks);
    if (!validMasks(masks, bits)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (bits == 16 && (sameMasks(masks, masks565) || sameMasks(masks, masks555))) {
        dib.format = sameMasks(masks, masks565) ? PixelFormat::Rgb565 : PixelFormat::Rgb555;
    } else if (bits == 32 && sameMasks(masks, masks888)) {
        dib.format = PixelFormat::Argb32;
    } else {
        dib.format = bits == 16 ? PixelFormat::Masks16 : PixelFormat::Masks32;
        std::copy(masks, masks + 3, dib.layout.masks);
    }
    return ERROR_SUCCESS;
}

DWORD describeFormat(const BITMAPINFO& info, UINT usage, DibDescription& dib) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    int bits = header.biBitCount;
    bool bitfields = header.biCompression == BI_BITFIELDS;
    if (header.biCompression != BI_RGB && !bitfields) {
        return ERROR_INVALID_PARAMETER;
    }
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
        // Indexed pixels have no channels to mask, so BI_BITFIELDS is refused here.
        if (bitfields || (usage == DIB_PAL_COLORS && bits != 8)) {
            return ERROR_INVALID_PARAMETER;
        }
        dib.format = indexedFormat(bits);
        // With DIB_PAL_COLORS whatever follows the header is not read.
        dib.layout.colors =
            usage == DIB_PAL_COLORS ? defaultColorTable(8) : colorTableOf(info, bits);
        return ERROR_SUCCESS;
    }
    // 24 bits with BI_BITFIELDS passes this test by and is refused by the next one.
    if (bits == 24 && !bitfields) {
        dib.format = PixelFormat::Bgr24;
        return ERROR_SUCCESS;
    }
    if (bits != 16 && bits != 32) {
        return ERROR_INVALID_PARAMETER;
    }
    if (bitfields) {
        return describeMasked(info, bits, dib);
    }
    // Windows CE documents only BI_BITFIELDS at these depths; plain ones are taken as the
    // desktop takes them, 5-5-5 and 8-8-8, which programs written for both use.
    dib.format = bits == 16 ? PixelFormat::Rgb555 : PixelFormat::Argb32;
    return ERROR_SUCCESS;
}

} // namespace

// Reports by its result alone and sets no last error. If the format is refused, the size fields
// have already been written, so dib may be used only after ERROR_SUCCESS.
DWORD describeDib(const BITMAPINFO* info, UINT usage, DibDescription& dib) {
    if (!info || info->bmiHeader.biSize < infoHeaderSize || info->bmiHeader.biPlanes != 1 ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 ||
        (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        return ERROR_INVALID_PARAMETER;
    }
    LONG height = info->bmiHeader.biHeight;
    dib.width = info->bmiHeader.biWidth;
    dib.topDown = height < 0;
    // Widened before the sign is turned: the lowest LONG, -2147483648, has no positive counterpart
    // in 32 bits.
    dib.rows = dib.topDown ? -(long long)height : height;
    return describeFormat(*info, usage, dib);
}

// Any other depth, 1 bit included, gives an empty table.
std::vector<COLORREF> defaultColorTable(int bitsPerPixel) {
    std::vector<COLORREF> colors;
    if (bitsPerPixel == 2) {
        for (int i = 0; i < 4; ++i) {
            colors.push_back(RGB(i * 85, i * 85, i * 85));
        }
    } else if (bitsPerPixel == 4) {
        colors.assign(std::begin(vgaColors), std::end(vgaColors));
    } else if (bitsPerPixel == 8) {
        // Spreads a value of few bits over 0 to 255, rounded to the nearest: 4 of 7 gives (1020 +
        // 3) / 7 = 146, and the largest value gives exactly 255.
        auto widen = [](int value, int bits) {
            int largest = (1 << bits) - 1;
            return (value * 255 + largest / 2) / largest;
        };
        for (int i = 0; i < 256; ++i) {
            // The index is read as RRRGGGBB: 0xE3 splits into 7, 0 and 3 and gives full red and
            // blue without green.
            colors.push_back(RGB(widen(i >> 5, 3), widen((i >> 2) & 7, 3), widen(i & 3, 2)));
        }
    }
    return colors;
}

PixelBuffer viewOf(const DibDescription& dib, const void* bits) {
    // The const is dropped to fit the buffer's pointer; a view of bits passed as const must only
    // be read.
    auto* memory = static_cast<uint8_t*>(const_cast<void*>(bits));
    ptrdiff_t stride = dib.stride();
    PixelBuffer view{memory, dib.width,  int(dib.rows),
                     stride, dib.format, isDirect(dib.format) ? nullptr : &dib.layout};
    // A bottom-up DIB has its bottom row first in memory, so the view starts at the last row and
    // steps backwards. With 3 rows of 8 bytes it visits offsets 16, 8 and 0, and its row 0 is the
    // top of the picture.
    if (!dib.topDown) {
        view.bits = memory + stride * (dib.rows - 1);
        view.stride = -stride;
    }
    return view;
}

} // namespace wince::gdi
