// The direct decoder of common PNG files gives libpng's pixels for every colour type and row
// filter, and for every skin file; whatever it does not take is still decoded by libpng.
#include "platform/base/PngDirect.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace wince::png;

namespace {

using Bytes = std::vector<uint8_t>;

// Compares a direct PNG decoder with libpng on the same bytes. Written describes a test file,
// pngFile has libpng encode it in memory from pseudo-random rows, and expectSameAsLibpng decodes
// it with libpng as the reference, with the direct decoder, and with decodePng, which must succeed
// whether or not the direct one takes the file. The skin files go through the same comparison.
// Damaged files skip it, since there decodePng must fail too.
struct Written {
    // The tests fill these fields by position, so their order matters; what a test leaves out
    // keeps its default.
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    int filter = PNG_FILTER_NONE;
    bool interlaced = false;
    bool text = false;      // a tEXt chunk, which only libpng reads
    bool colourKey = false; // tRNS on a colour image, which only libpng reads
};

constexpr png_uint_32 width = 37, height = 9;

// Up to five colours, as many as the bit depth can index.
int paletteSize(const Written& file) {
    // Gives 2 at 1 bit, 4 at 2 bits and 5 from there up.
    return std::min(5, 1 << file.bitDepth);
}

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Everything with a destructor is owned by the caller, outside the setjmp.
void writeImage(png_structp png, png_infop info, const Written& file, std::vector<png_bytep>& rows,
                std::vector<png_color>& palette) {
    png_set_IHDR(png, info, width, height, file.bitDepth, file.colourType,
                 file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Must be set before the rows are written. PNG_ALL_FILTERS leaves libpng to choose a filter
    // row by row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, file.filter);
    if (file.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_byte alphas[3] = {0, 128, 200};
        // A 1-bit palette has two colours, so only two entries are written; colours past the third
        // stay opaque.
        png_set_tRNS(png, info, alphas, std::min(3, int(palette.size())), nullptr);
    }
    if (file.colourKey) {
        // The fields are index, red, green, blue and grey, so the transparent colour is (10, 20,
        // 30).
        png_color_16 key{0, 10, 20, 30, 0};
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (file.text) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("written by the tests");
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    png_set_packing(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
}

// Rows of pseudo-random bytes (indices within the palette for palette images) written with
// libpng.
Bytes pngFile(const Written& file) {
    int channels = file.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                   : file.colourType == PNG_COLOR_TYPE_RGB     ? 3
                   : file.colourType == PNG_COLOR_TYPE_GA      ? 2
                                                               : 1;
    // Depths below 8 count as one byte a sample, since png_set_packing packs them later; 16 bits
    // give two, so such an RGBA row takes 37 * 4 * 2 = 296 bytes.
    size_t rowBytes = size_t(width) * channels * (file.bitDepth / 8 ? file.bitDepth / 8 : 1);
    std::vector<Bytes> pixels(height, Bytes(rowBytes));
    std::vector<png_bytep> rows;
    uint32_t seed = 12345;
    for (png_uint_32 y = 0; y < height; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u; // varied bytes, so that every filter's
            uint32_t value = (seed >> 16) % 97; // cases, ties included, come up
            pixels[y][i] = file.colourType == PNG_COLOR_TYPE_PALETTE
                               ? png_byte(value % paletteSize(file))
                               : png_byte(value);
        }
        rows.push_back(pixels[y].data());
    }
    std::vector<png_color> palette;
    for (int i = 0; i < paletteSize(file); ++i) {
        palette.push_back({png_byte(i * 50), png_byte(255 - i * 40), png_byte(i * 9)});
    }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    // Objects with destructors are built before this point, as a jump from libpng would skip
    // destructors in the frames it leaves.
    if (setjmp(png_jmpbuf(png))) {
        out.clear();
    } else {
        writeImage(png, info, file, rows, palette);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

void expectSameAsLibpng(const Bytes& file, bool direct, const std::string& what) {
    ASSERT_FALSE(file.empty()) << what;
    DecodedImage byLibpng, byDirect, byEither;
    std::string error;
    // Without a reference there is nothing to compare, so a failure here ends the helper; the
    // calling test goes on with its next file.
    ASSERT_TRUE(decodePngWithLibpng(file.data(), file.size(), byLibpng, &error)) << what << error;
    // With `direct` false the decoder must turn the file down, and its output is not looked at.
    EXPECT_EQ(decodeCommonPng(file.data(), file.size(), byDirect), direct) << what;
    if (direct) {
        EXPECT_EQ(byDirect.width, byLibpng.width) << what;
        EXPECT_EQ(byDirect.height, byLibpng.height) << what;
        EXPECT_EQ(byDirect.hasAlpha, byLibpng.hasAlpha) << what;
        EXPECT_EQ(byDirect.pixels, byLibpng.pixels) << what;
    }
    ASSERT_TRUE(decodePng(file.data(), file.size(), byEither, &error)) << what;
    EXPECT_EQ(byEither.pixels, byLibpng.pixels) << what;
}

TEST(PngDirect, GivesLibpngsPixelsForEveryColourTypeAndRowFilter) {
    struct Type {
        const char* name;
        int colourType, bitDepth;
    } types[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},    {"rgb", PNG_COLOR_TYPE_RGB, 8},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},         {"grey+alpha", PNG_COLOR_TYPE_GA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},   {"palette/4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette/2", PNG_COLOR_TYPE_PALETTE, 2}, {"palette/1", PNG_COLOR_TYPE_PALETTE, 1}};
    struct Filter {
        const char* name;
        int filter;
    } filters[] = {{"none", PNG_FILTER_NONE},   {"sub", PNG_FILTER_SUB},
                   {"up", PNG_FILTER_UP},       {"average", PNG_FILTER_AVG},
                   {"paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
    for (const Type& type : types) {
        for (const Filter& filter : filters) {
            Written file{type.colourType, type.bitDepth, filter.filter};
            expectSameAsLibpng(pngFile(file), true,
                               std::string(type.name) + " filtered " + filter.name);
        }
    }
}

TEST(PngDirect, TakesEverySkinFile) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(HALTORA_SOURCE_DIR) / "skin" / "png")) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Iterators do not convert to uint8_t, so the braces call the range constructor, which
        // reads the whole file.
        Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        expectSameAsLibpng(file, true, entry.path().filename().string());
        ++files;
    }
    // Keeps an empty or incomplete directory from passing unnoticed; adding or removing a skin
    // file means changing this number.
    EXPECT_EQ(files, 21);
}

// Each case differs in one respect from a kind the direct decoder takes, and must still decode
// through decodePng.
TEST(PngDirect, LeavesTheRestToLibpng) {
    struct Case {
        const char* what;
        Written file;
    } cases[] = {
        {"interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_NONE, true}},
        {"16 bits a channel", {PNG_COLOR_TYPE_RGB_ALPHA, 16}},
        {"grey in 4 bits", {PNG_COLOR_TYPE_GRAY, 4}},
        {"a text chunk", {PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_NONE, false, true}},
        {"a colour key", {PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_NONE, false, false, true}},
    };
    for (const Case& c : cases) {
        expectSameAsLibpng(pngFile(c.file), false, c.what);
    }
}

TEST(PngDirect, RefusesWhatLibpngRefuses) {
    Bytes good = pngFile({PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_FILTER_PAETH});
    auto damaged = [&](size_t at, uint8_t value) {
        Bytes file = good;
        file[at] = value;
        return file;
    };
    // The first IDAT's data begins after the signature, IHDR and the IDAT's length and type.
    size_t imageData = 8 + 25 + 8;
    // Flipping one bit of a data byte leaves the stored checksum out of date. IEND is 12 bytes
    // long, so cutting 12 removes just that chunk, while cutting 20 also takes the last IDAT's
    // 4-byte checksum and 4 bytes of its data.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a wrong IDAT checksum", damaged(imageData + 3, good[imageData + 3] ^ 0x40)},
        {"cut short", Bytes(good.begin(), good.end() - 20)},
        {"no IEND", Bytes(good.begin(), good.end() - 12)},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(decodeCommonPng(c.file.data(), c.file.size(), image)) << c.what;
        // Falling back to libpng must not rescue a file the direct decoder refused.
        EXPECT_FALSE(decodePng(c.file.data(), c.file.size(), image, &error)) << c.what;
    }
}

} // namespace
