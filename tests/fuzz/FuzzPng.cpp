#include "platform/imaging/PngCodec.h"
#include "platform/imaging/PngDirect.h"

#include <cstddef>
#include <cstdint>

// Every PNG the device reads comes from a file: decoding gives an image or a reason, never more
// pixels than the limits allow. Whatever decodes must survive being encoded and decoded again,
// and whatever the direct decoder takes, libpng must decode to the same pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wince::imaging;
    DecodedImage image;
    std::string error;
    DecodedImage direct, byLibpng;
    if (decodeCommonPng(data, size, direct) &&
        (!decodePngWithLibpng(data, size, byLibpng, &error) || direct.width != byLibpng.width ||
         direct.height != byLibpng.height || direct.hasAlpha != byLibpng.hasAlpha ||
         direct.pixels != byLibpng.pixels)) {
        __builtin_trap();
    }
    if (!decodePng(data, size, image, &error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (uint64_t(image.width) * image.height > maximumImagePixels ||
        image.pixels.size() != size_t(image.width) * image.height) {
        __builtin_trap();
    }
    std::vector<uint8_t> png;
    DecodedImage again;
    if (!encodePngFromPremultiplied(image.pixels.data(), image.width, image.height, image.width,
                                    png, &error) ||
        !decodePng(png.data(), png.size(), again, &error) || again.pixels != image.pixels) {
        __builtin_trap();
    }
    return 0;
}
