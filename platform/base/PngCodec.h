// PNG decoding and encoding, shared by the Imaging component and the device (home screen and
// screenshots).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wince::png {

// Images larger than this are refused before any pixel memory is allocated.
constexpr uint32_t maximumImageSide = 16384;
constexpr uint64_t maximumImagePixels = 64ull * 1024 * 1024;

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    // Premultiplied ARGB, 0xAARRGGBB, rows top to bottom without padding.
    std::vector<uint32_t> pixels;
};

// True when the data starts with the eight bytes that open every PNG file.
bool hasPngSignature(const uint8_t* data, size_t size);

// Returns false with a reason for anything that is not a complete, valid PNG: a wrong
// signature, a truncated stream, a bad checksum or absurd dimensions. Common files are decoded
// directly; libpng decodes, or refuses, the rest.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& image, std::string* error);
// The same through libpng alone, for every file.
bool decodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage& image, std::string* error);

// Encodes premultiplied ARGB pixels as an 8-bit RGBA PNG (straight alpha, as PNG stores it).
bool encodePngFromPremultiplied(const uint32_t* pixels, uint32_t width, uint32_t height,
                                size_t strideInPixels, std::vector<uint8_t>& png,
                                std::string* error);

// Encodes straight (not premultiplied) ARGB pixels, 0xAARRGGBB, as an 8-bit RGBA PNG.
bool encodePngFromArgb(const uint32_t* pixels, uint32_t width, uint32_t height,
                       size_t strideInPixels, std::vector<uint8_t>& png, std::string* error);

// Encodes 8-bit RGB triples, rows top to bottom without padding.
bool encodePngRgb(const uint8_t* rgb, uint32_t width, uint32_t height, std::vector<uint8_t>& png,
                  std::string* error);

} // namespace wince::png
