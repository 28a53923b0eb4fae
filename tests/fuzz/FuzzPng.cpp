#include "platform/imaging/PngCodec.h"

#include <cstddef>
#include <cstdint>

// Every PNG the device reads comes from a file: decoding gives an image or a reason, never more
// pixels than the limits allow.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wince::imaging::DecodedImage image;
    std::string error;
    if (wince::imaging::decodePng(data, size, image, &error)) {
        if (uint64_t(image.width) * image.height > wince::imaging::maximumImagePixels ||
            image.pixels.size() != size_t(image.width) * image.height) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
