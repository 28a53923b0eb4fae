// The floor of the start-up benchmark: a process linked with libpng, FreeType, HarfBuzz and
// FriBidi, as the program is, that does the least of what a start does: it decodes one skin
// image to 8-bit RGBA with libpng, and orders, shapes and draws one caption into a grey bitmap
// with FriBidi, HarfBuzz and FreeType, then exits.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

bool decodePng(const char* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

// A grey bitmap the glyphs' coverage goes into.
struct Bitmap {
    static constexpr int width = 480, height = 48, baseline = 36;
    std::vector<unsigned char> coverage = std::vector<unsigned char>(size_t(width) * height);

    void put(const FT_GlyphSlot glyph, int pen) {
        for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
            int y = baseline - glyph->bitmap_top + int(row);
            for (unsigned column = 0; column < glyph->bitmap.width; ++column) {
                int x = pen + glyph->bitmap_left + int(column);
                if (x >= 0 && x < width && y >= 0 && y < height) {
                    coverage[size_t(y) * width + x] |=
                        glyph->bitmap.buffer[int(row) * glyph->bitmap.pitch + int(column)];
                }
            }
        }
    }
};

// Orders and shapes the caption, then renders each glyph at its place, as text is drawn.
bool drawCaption(FT_Face face) {
    static const FriBidiChar caption[] = {'S', 'l', 'i', 'd', 'e', ' ', 't', 'o', ' ',
                                          't', 'u', 'r', 'n', ' ', 'o', 'f', 'f'};
    constexpr int length = sizeof caption / sizeof caption[0];
    FriBidiCharType types[length];
    fribidi_get_bidi_types(caption, length, types);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, caption, length, 0, length);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer, &count);
    Bitmap bitmap;
    bool drawn = count > 0;
    int pen = 0;
    for (unsigned i = 0; drawn && i < count; ++i) {
        drawn = FT_Load_Glyph(face, glyphs[i].codepoint, FT_LOAD_RENDER) == 0;
        bitmap.put(face->glyph, pen + (places[i].x_offset >> 6));
        pen += places[i].x_advance >> 6;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return drawn;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: startup_floor IMAGE.png FONT\n");
        return 2;
    }
    constexpr FT_UInt pixels = 24;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool done = decodePng(argv[1]) && FT_Init_FreeType(&library) == 0 &&
                FT_New_Face(library, argv[2], 0, &face) == 0 &&
                FT_Set_Pixel_Sizes(face, 0, pixels) == 0 && drawCaption(face);
    if (face) {
        FT_Done_Face(face);
    }
    if (library) {
        FT_Done_FreeType(library);
    }
    return done ? 0 : 1;
}
