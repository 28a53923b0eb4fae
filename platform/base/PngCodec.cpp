#include "PngCodec.h"

#include "PngDirect.h"
#include "RgbaRows.h"

#include "Premultiplied.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace wince::png {

namespace {

// Images are written with a fast deflate level and unfiltered rows: on flat user-interface art
// this takes a fifth of the time of libpng's defaults (level 6, a filter chosen per row) for
// files about a fifth larger.
constexpr int compressionLevel = 3;

struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct ErrorState {
    std::string message;
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (state && state->message.empty()) {
        state->message = message;
    }
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->position) {
        png_error(png, "truncated file");
    }
    memcpy(target, state->data + state->position, length);
    state->position += length;
}

void writeToVector(png_structp png, png_bytep source, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), source, source + length);
}

void flushNothing(png_structp) {}

bool fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// Buffers of a decode, owned outside it so that no object with a destructor lives across
// setjmp.
struct DecodeBuffers {
    std::vector<png_bytep> rows;
    std::vector<uint8_t> indices;
};

void pointRowsAt(uint8_t* first, size_t rowBytes, png_uint_32 height, DecodeBuffers& buffers) {
    buffers.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        buffers.rows[y] = first + y * rowBytes;
    }
}

// libpng expands every other colour type to 8-bit RGBA; each row is premultiplied into
// 0xAARRGGBB as it comes, while it is in the cache. Interlaced rows arrive in several passes and
// are made premultiplied once the last is in.
void readColourImage(png_structp png, png_infop info, DecodedImage& image, DecodeBuffers& buffers) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(image.width) * 4) {
        png_error(png, "unexpected row layout");
    }
    image.pixels.resize(size_t(image.width) * image.height);
    uint32_t* pixels = image.pixels.data();
    if (interlaced) {
        pointRowsAt(reinterpret_cast<uint8_t*>(pixels), size_t(image.width) * 4, image.height,
                    buffers);
        png_read_image(png, buffers.rows.data());
        rows::premultiplyRgbaRow(pixels, image.pixels.size());
        return;
    }
    for (png_uint_32 y = 0; y < image.height; ++y) {
        uint32_t* row = pixels + size_t(y) * image.width;
        png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
        rows::premultiplyRgbaRow(row, image.width);
    }
}

void paletteOf(png_structp png, png_infop info, uint32_t (&colours)[256]) {
    png_colorp palette = nullptr;
    int paletteSize = 0;
    png_get_PLTE(png, info, &palette, &paletteSize);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    static_assert(sizeof(png_color) == 3);
    premultipliedPalette(reinterpret_cast<const uint8_t*>(palette), size_t(paletteSize), alphas,
                         size_t(alphaCount), colours);
}

void lookUp(const uint32_t (&colours)[256], const uint8_t* indices, uint32_t* pixels,
            size_t count) {
    for (size_t i = 0; i < count; ++i) {
        pixels[i] = colours[indices[i]];
    }
}

// A palette image is read as one index a byte, and each index is looked up in the palette
// premultiplied once. Rows are looked up as they come, but interlaced ones arrive in several
// passes and are kept whole until the last.
void readPaletteImage(png_structp png, png_infop info, DecodedImage& image,
                      DecodeBuffers& buffers) {
    png_set_packing(png);
    bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != image.width) {
        png_error(png, "unexpected row layout");
    }
    uint32_t colours[256];
    paletteOf(png, info, colours);
    size_t pixelCount = size_t(image.width) * image.height;
    image.pixels.resize(pixelCount);
    buffers.indices.assign(interlaced ? pixelCount : image.width, 0);
    if (interlaced) {
        pointRowsAt(buffers.indices.data(), image.width, image.height, buffers);
        png_read_image(png, buffers.rows.data());
        lookUp(colours, buffers.indices.data(), image.pixels.data(), pixelCount);
        return;
    }
    for (png_uint_32 y = 0; y < image.height; ++y) {
        png_read_row(png, buffers.indices.data(), nullptr);
        lookUp(colours, buffers.indices.data(), image.pixels.data() + size_t(y) * image.width,
               image.width);
    }
}

// The decode proper; kept apart so that no object with a destructor lives across setjmp.
bool decodeInto(png_structp png, png_infop info, ReadState& input, DecodedImage& image,
                DecodeBuffers& buffers) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &input, readFromMemory);
    png_set_user_limits(png, maximumImageSide, maximumImageSide);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Each chunk's CRC already covers the compressed image data; checking the Adler-32 of what
    // it inflates to as well took a tenth of a skin image's decoding.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_benign_errors(png, 0);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (uint64_t(width) * height > maximumImagePixels) {
        png_error(png, "image too large");
    }
    uint64_t rowBytes = uint64_t(png_get_rowbytes(png, info)) + 1;
    if (tooShortForItsRows(uint64_t(height) * rowBytes, input.size)) {
        png_error(png, "image data too short for its size");
    }
    image.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    image.width = width;
    image.height = height;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        readPaletteImage(png, info, image, buffers);
    } else {
        readColourImage(png, info, image, buffers);
    }
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool hasPngSignature(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool decodePng(const uint8_t* data, size_t size, DecodedImage& image, std::string* error) {
    image = DecodedImage();
    if (decodeCommonPng(data, size, image)) {
        return true;
    }
    return decodePngWithLibpng(data, size, image, error);
}

bool decodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage& image,
                         std::string* error) {
    image = DecodedImage();
    if (!hasPngSignature(data, size)) {
        return fail(error, "not a PNG file");
    }
    ErrorState errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(error, "out of memory");
    }
    ReadState input{data, size, 0};
    DecodeBuffers buffers;
    bool decoded = decodeInto(png, info, input, image, buffers);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        image = DecodedImage();
        return fail(error, errors.message.empty() ? "undecodable PNG" : errors.message);
    }
    return true;
}

namespace {

// How the rows handed to the writer are laid out.
enum class RowLayout { Rgb, Bgra };

bool writeRows(png_structp writer, png_infop info, const std::vector<png_bytep>& rows,
               uint32_t width, uint32_t height, RowLayout layout, std::vector<uint8_t>& png) {
    if (setjmp(png_jmpbuf(writer))) {
        return false;
    }
    png_set_write_fn(writer, &png, writeToVector, flushNothing);
    int colorType = layout == RowLayout::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(writer, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(writer, compressionLevel);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(writer, info);
    if (layout == RowLayout::Bgra) {
        png_set_bgr(writer);
    }
    png_write_image(writer, const_cast<png_bytepp>(rows.data()));
    png_write_end(writer, nullptr);
    return true;
}

bool encodeRows(const std::vector<png_bytep>& rows, uint32_t width, uint32_t height,
                RowLayout layout, std::vector<uint8_t>& png, std::string& message) {
    ErrorState errors;
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        message = "out of memory";
        return false;
    }
    bool written = writeRows(writer, info, rows, width, height, layout, png);
    png_destroy_write_struct(&writer, &info);
    if (!written) {
        message = errors.message;
    }
    return written;
}

} // namespace

bool encodePngFromPremultiplied(const uint32_t* pixels, uint32_t width, uint32_t height,
                                size_t strideInPixels, std::vector<uint8_t>& png,
                                std::string* error) {
    if (width == 0 || height == 0 || width > maximumImageSide || height > maximumImageSide) {
        return fail(error, "bad image size");
    }
    std::vector<uint32_t> straight(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        unpremultiplyRow(pixels + y * strideInPixels, straight.data() + size_t(y) * width, width);
    }
    return encodePngFromArgb(straight.data(), width, height, width, png, error);
}

bool encodePngFromArgb(const uint32_t* pixels, uint32_t width, uint32_t height,
                       size_t strideInPixels, std::vector<uint8_t>& png, std::string* error) {
    if (width == 0 || height == 0 || width > maximumImageSide || height > maximumImageSide) {
        return fail(error, "bad image size");
    }
    // 0xAARRGGBB reads as the bytes blue, green, red, alpha on a little-endian host; libpng
    // swaps them to the file's order as it writes each row.
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + y * strideInPixels));
    }
    png.clear();
    std::string message;
    return encodeRows(rows, width, height, RowLayout::Bgra, png, message) || fail(error, message);
}

bool encodePngRgb(const uint8_t* rgb, uint32_t width, uint32_t height, std::vector<uint8_t>& png,
                  std::string* error) {
    if (width == 0 || height == 0 || width > maximumImageSide || height > maximumImageSide) {
        return fail(error, "bad image size");
    }
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(rgb + size_t(y) * width * 3);
    }
    png.clear();
    std::string message;
    return encodeRows(rows, width, height, RowLayout::Rgb, png, message) || fail(error, message);
}

} // namespace wince::png
