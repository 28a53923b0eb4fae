#include "platform/base/PngCodec.h"
#include "platform/base/PngDirect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace wince::png;

uint32_t crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// The same file with every whole chunk's checksum made right, so that mutations get past the
// checksums into the image data.
std::vector<uint8_t> withRightChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 |
                          uint32_t(file[at + 2]) << 8 | file[at + 3];
        if (length > file.size() - at - 12) {
            break;
        }
        uint32_t crc = crc32(&file[at + 4], length + 4);
        for (int i = 0; i < 4; ++i) {
            file[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
    return file;
}

// Whatever the direct decoder takes, libpng must decode to the same pixels.
void directAgreesWithLibpng(const uint8_t* data, size_t size) {
    DecodedImage direct, byLibpng;
    std::string error;
    if (decodeCommonPng(data, size, direct) &&
        (!decodePngWithLibpng(data, size, byLibpng, &error) || direct.width != byLibpng.width ||
         direct.height != byLibpng.height || direct.hasAlpha != byLibpng.hasAlpha ||
         direct.pixels != byLibpng.pixels)) {
        __builtin_trap();
    }
}

} // namespace

// Every PNG the device reads comes from a file: decoding gives an image or a reason, never more
// pixels than the limits allow. Whatever decodes must survive being encoded and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    directAgreesWithLibpng(data, size);
    std::vector<uint8_t> repaired = withRightChecksums(data, size);
    directAgreesWithLibpng(repaired.data(), repaired.size());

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
