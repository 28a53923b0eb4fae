/*
 * Decodes the common kinds of PNG with libdeflate instead of libpng. decodeCommonPng has
 * readChunks check the file and note where its parts lie, inflates the image data into one buffer,
 * then unfilters each row in place and converts it to premultiplied pixels. A false from any step
 * carries no reason: decodePng then hands the whole file to libpng, so a check here may refuse a
 * valid file at the cost of time only. The chunk pointers lead into the caller's data, which must
 * outlive them.
 */
#include "PngDirect.h"
#include "RgbaRows.h"

#include "BigEndian.h"
#include "Premultiplied.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace wince::png {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t maximumChunkLength = 0x7FFFFFFF;
constexpr size_t chunkOverhead = 12; // length, type and checksum
constexpr uint32_t headerLength = 13;
constexpr size_t zlibHeaderBytes = 2;
constexpr size_t adlerBytes = 4;
// A deflate match yields at most 258 bytes and takes at least two bits, so one input byte gives at
// most 4 * 258 = 1032.
constexpr uint64_t maximumDeflateRatio = 1032;
constexpr uint64_t deflateSlack = 1024;

enum ColourType : uint8_t { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

// A palette pixel counts as one channel, its index. Zero marks an unknown colour type, which
// isCommon refuses.
int channelsOf(uint8_t colourType) {
    switch (colourType) {
    case grey:
    case palette:
        return 1;
    case greyAlpha:
        return 2;
    case rgb:
        return 3;
    case rgba:
        return 4;
    default:
        return 0;
    }
}

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
};

// Depths below 8 are taken only for palettes; 16-bit and low-depth grey images go to libpng. Side
// and area are both limited: 16384 x 16384 passes the first test, but its 268435456 pixels exceed
// the 67108864 allowed.
bool isCommon(const Header& header) {
    bool depth = header.bitDepth == 8 ||
                 (header.colourType == palette &&
                  (header.bitDepth == 1 || header.bitDepth == 2 || header.bitDepth == 4));
    return depth && channelsOf(header.colourType) > 0 && header.compression == 0 &&
           header.filter == 0 && header.interlace == 0 && header.width > 0 && header.height > 0 &&
           header.width <= maximumImageSide && header.height <= maximumImageSide &&
           uint64_t(header.width) * header.height <= maximumImagePixels;
}

// A null palette or alphas means that chunk has not been seen, which is how readChunks notices a
// second one. imageData keeps the IDAT bodies in file order.
struct Chunks {
    Header header;
    const uint8_t* palette = nullptr;
    size_t paletteEntries = 0;
    const uint8_t* alphas = nullptr;
    size_t alphaCount = 0;
    std::vector<std::pair<const uint8_t*, size_t>> imageData;
};

// Walks the chunks up to IEND, checking each one's CRC. Anything beyond the few chunks of a
// common file, or out of their order, is left to libpng.
bool readChunks(const uint8_t* data, size_t size, Chunks& chunks) {
    size_t position = sizeof pngSignature;
    bool imageDataEnded = false;
    for (bool first = true;; first = false) {
        // The caller has made sure of the eight signature bytes, and the length check below keeps
        // position within size, so this subtraction cannot wrap.
        if (size - position < chunkOverhead) {
            return false;
        }
        uint32_t length = bigEndian32(data + position);
        if (length > maximumChunkLength || length > size - position - chunkOverhead) {
            return false;
        }
        uint32_t type = bigEndian32(data + position + 4);
        const uint8_t* body = data + position + 8;
        // The checksum covers the type and the body but not the length field, hence length + 4
        // bytes starting at the type.
        if (libdeflate_crc32(0, data + position + 4, length + 4) != bigEndian32(body + length)) {
            return false;
        }
        position += chunkOverhead + length;
        // Refuses both a first chunk other than IHDR and a later IHDR, so the header is filled
        // before any other case reads it.
        if (first != (type == fourCharacterCode("IHDR"))) {
            return false;
        }
        if (!chunks.imageData.empty() && type != fourCharacterCode("IDAT")) {
            imageDataEnded = true;
        }
        Header& header = chunks.header;
        switch (type) {
        case fourCharacterCode("IHDR"):
            if (length != headerLength) {
                return false;
            }
            header = {
                bigEndian32(body), bigEndian32(body + 4), body[8], body[9], body[10], body[11],
                body[12]};
            if (!isCommon(header)) {
                return false;
            }
            break;
        case fourCharacterCode("PLTE"):
            // The palette may not hold more entries than the depth can index: at depth 2, at most
            // 4.
            if (header.colourType != palette || chunks.palette || !chunks.imageData.empty() ||
                length == 0 || length % 3 != 0 || length / 3 > (1u << header.bitDepth)) {
                return false;
            }
            chunks.palette = body;
            chunks.paletteEntries = length / 3;
            break;
        case fourCharacterCode("tRNS"):
            // Needing a palette first sends grey and RGB images with a transparent colour to
            // libpng. There may be fewer alphas than entries; premultipliedPalette makes the
            // others opaque.
            if (!chunks.palette || chunks.alphas || !chunks.imageData.empty() || length == 0 ||
                length > chunks.paletteEntries) {
                return false;
            }
            chunks.alphas = body;
            chunks.alphaCount = length;
            break;
        case fourCharacterCode("IDAT"):
            if (imageDataEnded || (header.colourType == palette && !chunks.palette)) {
                return false;
            }
            chunks.imageData.emplace_back(body, length);
            break;
        case fourCharacterCode("IEND"):
            return length == 0 && !chunks.imageData.empty();
        default:
            return false;
        }
    }
}

// One decompressor per thread, made on first use and freed when the thread ends, because
// libdeflate does not let two threads use one at once. The caller must not free it, and gets null
// if it could not be allocated.
libdeflate_decompressor* decompressor() {
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local std::unique_ptr<libdeflate_decompressor, Free> own(
        libdeflate_alloc_decompressor());
    return own.get();
}

// The zlib stream of the IDAT chunks inflated into exactly `size` bytes; its Adler-32 is not
// checked, as libpng is told not to, the chunk CRCs covering the same bytes.
bool inflate(const Chunks& chunks, uint8_t* out, size_t size) {
    std::vector<uint8_t> joined;
    // readChunks succeeds only with at least one IDAT, so the first element exists. A single chunk
    // is inflated straight from the file's bytes; several are joined, as libdeflate wants its
    // input in one piece.
    const uint8_t* stream = chunks.imageData[0].first;
    size_t streamSize = chunks.imageData[0].second;
    if (chunks.imageData.size() > 1) {
        for (const auto& [bytes, length] : chunks.imageData) {
            joined.insert(joined.end(), bytes, bytes + length);
        }
        stream = joined.data();
        streamSize = joined.size();
    }
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x78 0x9C is
    // 30876 = 31 * 996.
    if (streamSize < zlibHeaderBytes + adlerBytes || (stream[0] & 0x0F) != 8 ||
        (stream[0] >> 4) > 7 || (stream[1] & 0x20) || (stream[0] << 8 | stream[1]) % 31 != 0) {
        return false; // not deflate, a window beyond 32 KiB, or a preset dictionary
    }
    auto* inflater = decompressor();
    size_t consumed = 0;
    // With no pointer for the actual output size, libdeflate succeeds only if it fills exactly
    // `size` bytes. The last test demands that just the Adler-32 follows the compressed data.
    return inflater &&
           libdeflate_deflate_decompress_ex(inflater, stream + zlibHeaderBytes,
                                            streamSize - zlibHeaderBytes, out, size, &consumed,
                                            nullptr) == LIBDEFLATE_SUCCESS &&
           streamSize - zlibHeaderBytes - consumed == adlerBytes;
}

// Picks the neighbour nearest to left + up - upLeft, ties going to left, then up. For left 50, up
// 60 and upLeft 40 the estimate is 70, the distances are 20, 10 and 30, and up wins.
uint8_t paeth(uint8_t left, uint8_t up, uint8_t upLeft) {
    int estimate = left + up - upLeft;
    int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
        toUpLeft = std::abs(estimate - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

// Undoes a row's filter in place; `previous` is the row above, already unfiltered, or null.
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, size_t step) {
    // Sums wrap modulo 256, as the filters require: 200 + 100 gives 44. Going upwards through the
    // row means row[i - step] is already unfiltered.
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = step; i < bytes; ++i) {
            row[i] = uint8_t(row[i] + row[i - step]);
        }
        return true;
    case 2:
        // Without a row above, its bytes count as zero and the row stays as it is.
        for (size_t i = 0; previous && i < bytes; ++i) {
            row[i] = uint8_t(row[i] + previous[i]);
        }
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i) {
            // The sum is taken as int so that it keeps its ninth bit: (200 + 101) >> 1 is 150.
            int left = i >= step ? row[i - step] : 0, up = previous ? previous[i] : 0;
            row[i] = uint8_t(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i) {
            uint8_t left = i >= step ? row[i - step] : 0, up = previous ? previous[i] : 0;
            uint8_t upLeft = previous && i >= step ? previous[i - step] : 0;
            row[i] = uint8_t(row[i] + paeth(left, up, upLeft));
        }
        return true;
    default:
        return false;
    }
}

// One unfiltered row as premultiplied 0xAARRGGBB. False for a palette index past the
// palette, which libpng refuses.
bool convertRow(const Chunks& chunks, const uint32_t (&colours)[256], const uint8_t* row,
                uint32_t* pixels) {
    const Header& header = chunks.header;
    uint32_t width = header.width;
    switch (header.colourType) {
    case rgba:
        std::memcpy(pixels, row, size_t(width) * 4);
        rows::premultiplyRgbaRow(pixels, width);
        return true;
    case rgb:
        for (uint32_t x = 0; x < width; ++x, row += 3) {
            pixels[x] = 0xFF000000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
        }
        return true;
    case grey:
        for (uint32_t x = 0; x < width; ++x) {
            // The multiplication copies the level into all three colours: 0x40 becomes 0x404040.
            pixels[x] = 0xFF000000u | uint32_t(row[x]) * 0x010101u;
        }
        return true;
    case greyAlpha: {
        // The pixels are first laid out as RGBA bytes so that the row function for RGBA can finish
        // them.
        auto* bytes = reinterpret_cast<uint8_t*>(pixels);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t level = row[2 * x], alpha = row[2 * x + 1];
            uint8_t rgbaBytes[4] = {level, level, level, alpha};
            std::memcpy(bytes + 4 * size_t(x), rgbaBytes, 4);
        }
        rows::premultiplyRgbaRow(pixels, width);
        return true;
    }
    default: { // palette
        unsigned depth = header.bitDepth, perByte = 8 / depth, mask = (1u << depth) - 1;
        // The highest index is gathered and tested once after the row. Until then a bad index does
        // no harm, since colours has an entry for every byte value.
        uint8_t highest = 0;
        if (depth == 8) {
            for (uint32_t x = 0; x < width; ++x) {
                highest = std::max(highest, row[x]);
                pixels[x] = colours[row[x]];
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 is in byte 1
                // with shift 8 - 2 * 2 = 4.
                unsigned shift = 8 - depth * (x % perByte + 1);
                uint8_t index = uint8_t((row[x / perByte] >> shift) & mask);
                highest = std::max(highest, index);
                pixels[x] = colours[index];
            }
        }
        return highest < chunks.paletteEntries;
    }
    }
}

} // namespace

void premultipliedPalette(const uint8_t* rgb, size_t entries, const uint8_t* alphas,
                          size_t alphaCount, uint32_t (&colours)[256]) {
    // All 256 colours are filled, those past the palette with black. With alphaCount 0, alphas is
    // not read and may be null.
    for (size_t i = 0; i < 256; ++i) {
        uint32_t alpha = i < alphaCount ? alphas[i] : 0xFF;
        const uint8_t black[3] = {0, 0, 0};
        const uint8_t* colour = i < entries ? rgb + 3 * i : black;
        colours[i] = premultiply(alpha << 24 | uint32_t(colour[0]) << 16 |
                                 uint32_t(colour[1]) << 8 | colour[2]);
    }
}

bool tooShortForItsRows(uint64_t filteredRowsBytes, size_t fileBytes) {
    // A 100-byte file may claim at most (100 + 1024) * 1032 = 1159968 bytes of rows. Both decoders
    // ask this before they allocate pixels.
    return filteredRowsBytes > (uint64_t(fileBytes) + deflateSlack) * maximumDeflateRatio;
}

bool decodeCommonPng(const uint8_t* data, size_t size, DecodedImage& image) {
    Chunks chunks;
    if (size < sizeof pngSignature || std::memcmp(data, pngSignature, sizeof pngSignature) != 0 ||
        !readChunks(data, size, chunks)) {
        return false;
    }
    const Header& header = chunks.header;
    size_t bitsPerPixel = size_t(channelsOf(header.colourType)) * header.bitDepth;
    // Rounded up to whole bytes: ten pixels at depth 1 take 2.
    size_t rowBytes = (size_t(header.width) * bitsPerPixel + 7) / 8;
    // Filters work on whole bytes, so pixels smaller than a byte use a step of 1.
    size_t step = std::max<size_t>(1, bitsPerPixel / 8);
    // Each row has its filter byte in front: 100 x 50 in RGB makes 301 * 50 = 15050 bytes.
    uint64_t filteredBytes = uint64_t(rowBytes + 1) * header.height;
    if (tooShortForItsRows(filteredBytes, size)) {
        return false;
    }
    // Left unset for other colour types; convertRow reads it only for palette images.
    uint32_t colours[256];
    if (header.colourType == palette) {
        premultipliedPalette(chunks.palette, chunks.paletteEntries, chunks.alphas,
                             chunks.alphaCount, colours);
    }
    try {
        auto rows = std::make_unique_for_overwrite<uint8_t[]>(filteredBytes);
        if (!inflate(chunks, rows.get(), filteredBytes)) {
            return false;
        }
        // A later failure can leave the image partly filled; decodePngWithLibpng resets it before
        // it starts.
        image.width = header.width;
        image.height = header.height;
        image.hasAlpha =
            header.colourType == greyAlpha || header.colourType == rgba || chunks.alphas != nullptr;
        image.pixels.resize(size_t(header.width) * header.height);
        const uint8_t* previous = nullptr;
        for (uint32_t y = 0; y < header.height; ++y) {
            uint8_t* row = rows.get() + size_t(y) * (rowBytes + 1);
            if (!unfilter(row[0], row + 1, previous, rowBytes, step) ||
                !convertRow(chunks, colours, row + 1,
                            image.pixels.data() + size_t(y) * header.width)) {
                return false;
            }
            // The next row's filter needs these unfiltered bytes, which is why convertRow writes
            // to the image and leaves the row alone.
            previous = row + 1;
        }
    } catch (const std::bad_alloc&) {
        return false; // libpng then tries, and fails as it fails
    }
    return true;
}

} // namespace wince::png
