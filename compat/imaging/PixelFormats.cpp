/*
 * Translates between the two sets of pixel formats and works out row lengths. One table serves
 * both directions, so a listed format survives the round trip. The directions differ for unlisted
 * formats: wicFormatOf returns nothing, while imagingFormatOf falls back to a listed format, so
 * its answer can always be passed to wicFormatOf.
 */
#include "PixelFormats.h"

#include "ComObject.h"

namespace {

struct FormatPair {
    PixelFormatID imaging;
    const WICPixelFormatGUID* wic;
};

// Both sides name the channels from the lowest byte up: the component's ARGB is WIC's BGRA.
const FormatPair formatPairs[] = {
    {PixelFormat16bppRGB555, &GUID_WICPixelFormat16bppBGR555},
    {PixelFormat16bppRGB565, &GUID_WICPixelFormat16bppBGR565},
    {PixelFormat24bppRGB, &GUID_WICPixelFormat24bppBGR},
    {PixelFormat32bppRGB, &GUID_WICPixelFormat32bppBGR},
    {PixelFormat32bppARGB, &GUID_WICPixelFormat32bppBGRA},
    {PixelFormat32bppPARGB, &GUID_WICPixelFormat32bppPBGRA},
};

bool hasTransparency(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
    Ref<IWICComponentInfo> component;
    Ref<IWICPixelFormatInfo2> info;
    BOOL transparent = TRUE; // when WIC cannot say, the alpha channel is kept
    // If either call fails, `transparent` keeps its initial TRUE and the caller picks the format
    // with alpha.
    if (SUCCEEDED(factory->CreateComponentInfo(format, component.put())) &&
        SUCCEEDED(component->QueryInterface(IID_IWICPixelFormatInfo2,
                                            reinterpret_cast<void**>(info.put())))) {
        info->SupportsTransparency(&transparent);
    }
    return transparent != FALSE;
}

} // namespace

std::optional<WICPixelFormatGUID> wicFormatOf(PixelFormatID format) {
    for (const FormatPair& pair : formatPairs) {
        if (pair.imaging == format) {
            return *pair.wic;
        }
    }
    return std::nullopt;
}

PixelFormatID imagingFormatOf(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
    for (const FormatPair& pair : formatPairs) {
        if (IsEqualGUID(*pair.wic, format)) {
            return pair.imaging;
        }
    }
    return hasTransparency(factory, format) ? PixelFormat32bppARGB : PixelFormat24bppRGB;
}

UINT rowBytes(UINT width, PixelFormatID format) {
    // Adding 31 before dividing rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits,
    // (120 + 31) / 32 = 4 units, so 16 bytes.
    return (width * GetPixelFormatSize(format) + 31) / 32 * 4;
}
