// The floor of the start-up benchmark: a process linked with libpng and FreeType, as the program
// is, that does the least of what a start does: it decodes one skin image to 8-bit RGBA with
// libpng and draws one caption with FreeType into a grey bitmap, then exits.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <string_view>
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

// Renders each character at the pen and puts its coverage into the bitmap, as text is drawn.
bool drawCaption(const char* fontFile, std::string_view caption) {
    constexpr int width = 480, height = 48, pixels = 24, baseline = 36;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool drawn = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, fontFile, 0, &face) == 0 &&
                 FT_Set_Pixel_Sizes(face, 0, pixels) == 0;
    std::vector<unsigned char> bitmap(size_t(width) * height);
    int pen = 0;
    for (size_t i = 0; drawn && i < caption.size(); ++i) {
        drawn = FT_Load_Char(face, FT_ULong(caption[i]), FT_LOAD_RENDER) == 0;
        const FT_Bitmap& glyph = face->glyph->bitmap;
        for (unsigned row = 0; drawn && row < glyph.rows; ++row) {
            int y = baseline - face->glyph->bitmap_top + int(row);
            for (unsigned column = 0; column < glyph.width; ++column) {
                int x = pen + face->glyph->bitmap_left + int(column);
                if (x >= 0 && x < width && y >= 0 && y < height) {
                    bitmap[size_t(y) * width + x] |= glyph.buffer[row * glyph.pitch + column];
                }
            }
        }
        pen += int(face->glyph->advance.x >> 6);
    }
    if (face) {
        FT_Done_Face(face);
    }
    if (library) {
        FT_Done_FreeType(library);
    }
    return drawn;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: startup_floor IMAGE.png FONT\n");
        return 2;
    }
    return decodePng(argv[1]) && drawCaption(argv[2], "Slide to turn off") ? 0 : 1;
}
