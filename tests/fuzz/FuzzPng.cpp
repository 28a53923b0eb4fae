#include "platform/imaging/PngCodec.h"

#include <cstddef>
#include <cstdint>

// Every PNG the device reads comes from a file: decoding gives an image or a reason, never more
// pixels than the limits allow. Whatever decodes must survive being encoded and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wince::imaging;
    DecodedImage image;
    std::string error;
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
