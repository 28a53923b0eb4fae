// The floor of the start-up benchmark: a process linked with libpng, FreeType, HarfBuzz and
// FriBidi, as the program is, that only starts, loads one font face at a size, orders and shapes
// one caption and exits.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>
#include <png.h>

#include <cstdio>

namespace {

bool shapeCaption(FT_Face face) {
    static const FriBidiChar caption[] = {'S', 'l', 'i', 'd', 'e', ' ',
                                          't', 'o', ' ', 'o', 'f', 'f'};
    constexpr int length = sizeof caption / sizeof caption[0];
    FriBidiCharType types[length];
    fribidi_get_bidi_types(caption, length, types);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, caption, length, 0, length);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    bool shaped = hb_buffer_get_length(buffer) > 0;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return shaped;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: startup_floor FONT\n");
        return 2;
    }
    constexpr FT_UInt pixels = 24;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The libpng call keeps the library a real dependency that the loader must bind.
    bool loaded = png_access_version_number() != 0 && FT_Init_FreeType(&library) == 0 &&
                  FT_New_Face(library, argv[1], 0, &face) == 0 &&
                  FT_Set_Pixel_Sizes(face, 0, pixels) == 0;
    if (loaded) {
        loaded = shapeCaption(face);
    }
    if (face) {
        FT_Done_Face(face);
    }
    if (library) {
        FT_Done_FreeType(library);
    }
    return loaded ? 0 : 1;
}
