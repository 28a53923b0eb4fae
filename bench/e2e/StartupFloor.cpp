// The floor of the start-up benchmark: a process linked with libpng and FreeType, as the program
// is, that only starts, loads one font face at a size and exits.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>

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
    if (face) {
        FT_Done_Face(face);
    }
    if (library) {
        FT_Done_FreeType(library);
    }
    return loaded ? 0 : 1;
}
