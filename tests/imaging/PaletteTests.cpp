// Palette PNG files, written here with libpng in every bit depth, with and without
// transparency entries and interlacing, decode to each index's colour premultiplied.
#include "ImagingFixture.h"

#include <png.h>

#include <csetjmp>
#include <string>

using wince::test::ComPtr;
using wince::test::ImagingTest;

namespace {

// Writes small palette PNG files with libpng and checks that the imaging factory decodes them to
// the right premultiplied colours. A PaletteFile describes one file; paletteFile turns it into
// bytes in memory, with indexAt choosing the pixels and paletteColour the colours. The test calls
// the same two functions again to work out what each pixel must be, so both sides stay in step. A
// libpng error leaves the bytes empty, which the test refuses.
struct PaletteFile {
    int bitDepth;
    int paletteSize;
    std::vector<png_byte> alphas; // the tRNS entries, often fewer than the palette's
    bool interlaced;
};

// A width of 23 makes packed rows end inside a byte: at 1 bit a pixel they take 3 bytes with one
// bit to spare.
constexpr png_uint_32 width = 23, height = 11;

png_color paletteColour(int index) {
    // The casts wrap modulo 256: index 7 has red 270 - 256 = 14. As 37 is odd, red alone differs
    // for all 256 indices.
    return png_color{png_byte(index * 37 + 11), png_byte(255 - index * 13), png_byte(index * 5)};
}

// Index of pixel (x, y): every index the bit depth and the palette allow appears.
int indexAt(png_uint_32 x, png_uint_32 y, const PaletteFile& file) {
    return int((x * 7 + y * 3) % png_uint_32(file.paletteSize));
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Everything with a destructor is owned by the caller, outside the setjmp.
void writeRows(png_structp png, png_infop info, const PaletteFile& file,
               std::vector<png_color>& palette, std::vector<png_bytep>& rows) {
    png_set_IHDR(png, info, width, height, file.bitDepth, PNG_COLOR_TYPE_PALETTE,
                 file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), file.paletteSize);
    if (!file.alphas.empty()) {
        png_set_tRNS(png, info, file.alphas.data(), int(file.alphas.size()), nullptr);
    }
    png_write_info(png, info);
    png_set_packing(png); // rows below hold one index a byte
    // png_write_image makes the passes of an interlaced file itself, so the rows are the same in
    // both cases.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
}

std::string paletteFile(const PaletteFile& file) {
    std::vector<std::vector<png_byte>> indices(height, std::vector<png_byte>(width));
    std::vector<png_bytep> rows;
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            indices[y][x] = png_byte(indexAt(x, y, file));
        }
        // These pointers stay valid because `indices` has its full size from the start and is not
        // resized.
        rows.push_back(indices[y].data());
    }
    std::vector<png_color> palette;
    for (int i = 0; i < file.paletteSize; ++i) {
        palette.push_back(paletteColour(i));
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    // libpng reports an error by jumping back here with a non-zero value; the partial output is
    // dropped and the structures are still destroyed below.
    if (setjmp(png_jmpbuf(png))) {
        out.clear();
    } else {
        writeRows(png, info, file, palette, rows);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

uint32_t premultiplied(png_color colour, uint32_t alpha) {
    // Adding 127 rounds to the nearest: red 11 under alpha 16 is 176 / 255, and (176 + 127) / 255
    // gives 1. Alpha 255 leaves the colour unchanged.
    auto scale = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    return alpha << 24 | scale(colour.red) << 16 | scale(colour.green) << 8 | scale(colour.blue);
}

class Palettes : public ImagingTest {};

TEST_F(Palettes, EachIndexGivesItsColourPremultiplied) {
    const PaletteFile files[] = {
        {1, 2, {}, false},
        {2, 4, {0x00}, false},
        {4, 11, {0x10, 0x80, 0xFF, 0x00}, true},
        {8, 200, {}, true},
        {8, 256, std::vector<png_byte>(256, 0x7F), false},
    };
    for (const auto& file : files) {
        std::string bytes = paletteFile(file);
        ASSERT_FALSE(bytes.empty());
        IImage* decoded = nullptr;
        // With this flag the buffer stays the caller's; `bytes` is declared before `image` and so
        // outlives it.
        ASSERT_EQ(factory->CreateImageFromBuffer(bytes.data(), UINT(bytes.size()),
                                                 BufferDisposalFlagNone, &decoded),
                  S_OK);
        ComPtr<IImage> image(decoded);
        ImageInfo info{};
        ASSERT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(bool(info.Flags & ImageFlagsHasAlpha), !file.alphas.empty());
        auto pixels = pixelsOf(image.get(), PixelFormat32bppPARGB);
        ASSERT_EQ(pixels.size(), size_t(width) * height);
        for (png_uint_32 y = 0; y < height; ++y) {
            for (png_uint_32 x = 0; x < width; ++x) {
                int index = indexAt(x, y, file);
                // Indices past the tRNS entries are opaque: in the 11-colour file, 4 to 10.
                uint32_t alpha = size_t(index) < file.alphas.size() ? file.alphas[index] : 0xFF;
                ASSERT_EQ(pixels[y * width + x], premultiplied(paletteColour(index), alpha))
                    << std::hex << "bit depth " << std::dec << file.bitDepth << ", index " << index
                    << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
