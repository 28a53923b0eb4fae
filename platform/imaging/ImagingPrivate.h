// What the parts of the Imaging component offer each other.
#pragma once

#include "platform/base/PngCodec.h"

#include <imaging.h>

#include <memory>
#include <vector>

namespace wince::imaging {

// The GUID of in-memory bitmaps, the raw format of every image that is not a file.
DEFINE_GUID(ImageFormatMemoryBMP, 0xB96B3CAA, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E,
            0xF3, 0x2E);
// The one codec installed: PNG, for decoding and encoding.
DEFINE_GUID(CLSID_PngCodec, 0x557CF406, 0x1A04, 0x11D3, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3,
            0x2E);

// Every image is taken to be at 96 DPI: its physical size is reported in 0.01 mm at that
// resolution.
constexpr double defaultDpi = 96.0;
constexpr double hundredthsOfMillimetrePerInch = 2540.0;

inline ImageInfo describeImage(const GUID& rawFormat, PixelFormatID format, UINT width, UINT height,
                               bool hasAlpha) {
    ImageInfo info{};
    info.RawDataFormat = rawFormat;
    info.PixelFormat = format;
    info.Width = width;
    info.Height = height;
    info.TileWidth = width;
    info.TileHeight = height;
    info.Xdpi = defaultDpi;
    info.Ydpi = defaultDpi;
    info.Flags = ImageFlagsColorSpaceRGB | (hasAlpha ? ImageFlagsHasAlpha : 0);
    return info;
}

inline SIZE physicalSize(UINT width, UINT height) {
    auto toHundredths = [](UINT pixels) {
        return LONG(pixels * hundredthsOfMillimetrePerInch / defaultDpi + 0.5);
    };
    return SIZE{toHundredths(width), toHundredths(height)};
}

HRESULT createImagingFactory(REFIID iid, void** object);

// A read-only image of decoded pixels (premultiplied ARGB).
IImage* createPngImage(png::DecodedImage pixels);
// The pixels of an image made by createPngImage, or null for any other image.
std::shared_ptr<const png::DecodedImage> decodedPixelsOf(IImage* image);

// What a new bitmap holds: zeros, or whatever its memory held, for a caller that writes every
// pixel at once.
enum class BitmapContents { Cleared, ToBeOverwritten };

// A new bitmap of the given size and pixel format, or an error for a bad size or format.
HRESULT createBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap,
                     BitmapContents contents = BitmapContents::Cleared);
// A premultiplied ARGB bitmap of a decoded image's pixels. It reads them where they are and
// copies them only when it is first written, so the image never changes.
IBitmapImage* createBitmapOf(std::shared_ptr<const png::DecodedImage> image);

// Pixels of any image, collected through its PushIntoSink: premultiplied ARGB with no colour
// above its alpha when the image offers premultiplied pixels, else straight ARGB.
struct CollectedFrame {
    UINT width = 0;
    UINT height = 0;
    PixelFormatID format = PixelFormat32bppARGB;
    std::vector<uint32_t> pixels;
};
HRESULT collectFrame(IImage* image, CollectedFrame& frame);

// Pushes a whole image held in memory into a sink: the protocol every source follows.
HRESULT pushIntoSink(IImageSink* sink, const ImageInfo& info, const uint8_t* pixels,
                     ptrdiff_t stride);

// The installed codecs (role ImageCodecFlagsDecoder or ImageCodecFlagsEncoder), in one block
// of task memory.
HRESULT describeInstalledCodecs(DWORD role, UINT* count, ImageCodecInfo** codecs);

// An encoder that writes one PNG frame to the file when it is terminated.
IImageEncoder* createPngEncoder(const WCHAR* fileName);

// The file's bytes, read through the device's file API.
HRESULT readImageFile(const WCHAR* fileName, std::vector<uint8_t>& bytes);
HRESULT writeImageFile(const WCHAR* fileName, const std::vector<uint8_t>& bytes);

// The whole image, scaled to the new size with the hint's filter. Pixels are premultiplied,
// with no colour above its alpha.
std::vector<uint32_t> scalePremultiplied(const std::vector<uint32_t>& pixels, UINT width,
                                         UINT height, UINT newWidth, UINT newHeight,
                                         InterpolationHint hint);
// The same made in the given number of bands of columns, which may run on several threads;
// the pixels do not depend on it. scalePremultiplied chooses it by the target's size.
std::vector<uint32_t> scalePremultipliedInBands(const std::vector<uint32_t>& pixels, UINT width,
                                                UINT height, UINT newWidth, UINT newHeight,
                                                InterpolationHint hint, unsigned bands);

} // namespace wince::imaging
