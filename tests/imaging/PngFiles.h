// Small PNG files for the tests, made with the layer's own encoder, and ways to damage them.
#pragma once

#include "platform/base/PngCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wince::test {

inline std::string pngOf(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> png;
    std::string error;
    if (!png::encodePngFromArgb(argb.data(), width, height, width, png, &error)) {
        return {};
    }
    return std::string(png.begin(), png.end());
}

// The checksum PNG chunks carry (CRC-32 of the chunk type and data).
inline uint32_t chunkCrc(const std::string& bytes, size_t from, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + length; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

inline void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char(value >> (24 - 8 * i));
    }
}

// The header chunk follows the 8-byte signature: length, "IHDR", width, height, 5 more bytes
// and its checksum.
constexpr size_t headerTypeOffset = 12;
constexpr size_t headerWidthOffset = 16;
constexpr size_t headerHeightOffset = 20;
constexpr size_t headerCrcOffset = 29;
constexpr size_t headerTypeAndDataLength = 17;

// The same file claiming other dimensions, with a checksum that matches them.
inline std::string withDimensions(std::string png, uint32_t width, uint32_t height) {
    putBigEndian(png, headerWidthOffset, width);
    putBigEndian(png, headerHeightOffset, height);
    putBigEndian(png, headerCrcOffset, chunkCrc(png, headerTypeOffset, headerTypeAndDataLength));
    return png;
}

// The same file with the Adler-32 that ends its compressed data changed, and the checksum of
// the chunk holding it made to match: damage only a deflate stream's own check would see.
inline std::string withWrongAdler(std::string png) {
    constexpr size_t chunkHeader = 8, checksumLength = 4;
    size_t at = 8; // past the signature
    size_t lastData = 0;
    while (at + chunkHeader <= png.size()) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            length = length << 8 | uint8_t(png[at + i]);
        }
        if (png.compare(at + 4, 4, "IDAT") == 0) {
            lastData = at;
        }
        at += chunkHeader + length + checksumLength;
    }
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        length = length << 8 | uint8_t(png[lastData + i]);
    }
    size_t end = lastData + chunkHeader + length;
    png[end - 1] = char(png[end - 1] ^ 0x01);
    putBigEndian(png, end, chunkCrc(png, lastData + 4, length + 4));
    return png;
}

} // namespace wince::test
