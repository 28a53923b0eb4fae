// The captions of the shipped left-to-right languages, in every font the page draws text with,
// look exactly as the pictures in captions/ show them. Those were drawn one glyph per character
// at its own advance, without kerning or ligatures: shaping must leave these scripts as they were.
// HALTORA_RECORD_CAPTIONS=1 draws the pictures anew.
#include "TextCanvas.h"
#include "platform/device/TestDevice.h"
#include "platform/base/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using wince::test::TestDevice;

namespace {

// Every font case draws this whole list into one tall canvas and compares it pixel by pixel with a
// stored PNG. The canvas is measured first, so a change in line wrapping shows up as a different
// height before pixels are compared. Stored pictures are 8 bits per channel and are narrowed back
// to 5-6-5 for the comparison. On a mismatch the drawn picture and a map of the differences are
// written to the build folder. Changing the list, its order, the band width or the gap means
// recording the pictures again.
const std::u16string captions[] = {
    u"Slide to turn off",
    u"Slide to restart",
    u"Slide to sleep",
    u"Cancel",
    u"Haltora...",
    u"Zum Ausschalten schieben",
    u"Zum Neustarten schieben",
    u"Zum Ruhezustand schieben",
    u"Abbrechen",
    u"Σύρετε για απενεργοποίηση",
    u"Σύρετε για επανεκκίνηση",
    u"Σύρετε για αναστολή",
    u"Άκυρο",
    u"Deslice para apagar",
    u"Deslice para reiniciar",
    u"Deslice para suspender",
    u"Cancelar",
    u"Glisser pour éteindre",
    u"Glisser pour redémarrer",
    u"Glisser pour la veille",
    u"Annuler",
    u"Сдвиньте, чтобы выключить",
    u"Сдвиньте для перезагрузки",
    u"Сдвиньте для режима сна",
    u"Отмена",
};

// Half the width of a VGA caption band, so that the long captions wrap, centred line by line.
constexpr int bandWidth = 240;
constexpr int gap = 4;

struct FontCase {
    const char* name;
    LOGFONTW font;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const FontCase& fontCase, std::ostream* out) {
    *out << fontCase.name;
}

// The label fonts (9 and 10 points, 9 points italic) and the title font, at 192 and 96 DPI.
std::vector<FontCase> pageFonts() {
    // Negative heights give the character height in pixels, which is points * DPI / 72: 9 points
    // are 24 at 192 DPI and 12 at 96, while 10 points come to 26.7 and 13.3, cut to 26 and 13.
    return {
        {"small-vga", logFont(u"DejaVu Sans", -24)},
        {"large-vga", logFont(u"DejaVu Sans", -26)},
        {"italic-vga", logFont(u"DejaVu Sans", -24, FW_NORMAL, 1)},
        {"title-vga", logFont(thinFontFile, -32, 300)},
        {"small-qvga", logFont(u"DejaVu Sans", -12)},
        {"large-qvga", logFont(u"DejaVu Sans", -13)},
        {"title-qvga", logFont(thinFontFile, -16, 300)},
    };
}

// Every caption, wrapped and centred in the band, one below the other.
std::unique_ptr<TextCanvas> drawCaptions(const LOGFONTW& font) {
    // Measuring and drawing must share these flags, or the lines could wrap differently from the
    // height reserved for them.
    const UINT format = DT_WORDBREAK | DT_CENTER;
    int height = 0;
    {
        // One row is enough here, since DT_CALCRECT computes the size without drawing.
        TextCanvas measure(bandWidth, 1, font);
        for (const auto& caption : captions) {
            RECT rect{0, 0, bandWidth, 1};
            height += DrawTextW(measure.hdc(), caption.c_str(), -1, &rect, format | DT_CALCRECT);
            height += gap;
        }
    }
    auto canvas = std::make_unique<TextCanvas>(bandWidth, height, font);
    int top = 0;
    for (const auto& caption : captions) {
        top += draw(*canvas, caption, {0, top, bandWidth, height}, format) + gap;
    }
    return canvas;
}

std::filesystem::path pictureOf(const char* name) {
    return std::filesystem::path(HALTORA_SOURCE_DIR) / "tests/gdi/captions" /
           (std::string(name) + ".png");
}

// 5-6-5 pixels as a screenshot shows them: channels widened by repeating their top bits.
std::vector<uint8_t> rgbOf(const Canvas& canvas, const std::function<uint32_t(int, int)>& at) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t pixel = at(x, y);
            int r = pixel >> 11 & 0x1F, g = pixel >> 5 & 0x3F, b = pixel & 0x1F;
            // Repeating the top bits maps the full range: 31 becomes 255, and 16 becomes 128 | 4 =
            // 132.
            rgb.insert(rgb.end(), {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4),
                                   uint8_t(b << 3 | b >> 2)});
        }
    }
    return rgb;
}

// A failed assertion here leaves just this function, and the calling test goes on.
void writePng(const std::filesystem::path& file, const Canvas& canvas,
              const std::function<uint32_t(int, int)>& at) {
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(wince::png::encodePngRgb(rgbOf(canvas, at).data(), canvas.width(), canvas.height(),
                                         png, &error))
        << error;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Keeps the top 5, 6 and 5 bits of the channels, which exactly undoes the widening in rgbOf: 132
// >> 3 is 16 again. Alpha is ignored.
uint16_t narrowed(uint32_t argb) {
    return uint16_t((argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F));
}

class LeftToRightCaptions : public ::testing::TestWithParam<FontCase> {};

TEST_P(LeftToRightCaptions, LookAsTheyDid) {
    TestDevice device;
    // The font file has to be on the device before drawCaptions runs, as the title cases draw with
    // the thin font.
    device.writeFile(u"\\Windows\\HelveticaNeue LT 35 Thin.ttf",
                     sourceFont("HelveticaNeue LT 35 Thin.ttf"));
    auto canvas = drawCaptions(GetParam().font);
    auto drawn = [&](int x, int y) { return canvas->at(x, y); };
    std::filesystem::path picture = pictureOf(GetParam().name);
    // The variable just has to be set, whatever its value, even 0. The test then skips the
    // comparison, so a recording run checks nothing.
    if (getenv("HALTORA_RECORD_CAPTIONS")) {
        writePng(picture, *canvas, drawn);
        GTEST_SKIP() << "drew " << picture;
    }
    std::ifstream in(picture, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    wince::png::DecodedImage kept;
    ASSERT_TRUE(wince::png::decodePng(bytes.data(), bytes.size(), kept, nullptr)) << picture;
    // Both sizes must match before the loops below, which index the stored pixels with the
    // canvas's coordinates.
    ASSERT_EQ(int(kept.width), canvas->width());
    ASSERT_EQ(int(kept.height), canvas->height()) << "the captions wrap into as many lines";
    int differing = 0;
    for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
            differing += narrowed(kept.pixels[size_t(y) * kept.width + x]) != canvas->at(x, y);
        }
    }
    if (differing) {
        auto difference = [&](int x, int y) -> uint32_t {
            bool same = narrowed(kept.pixels[size_t(y) * kept.width + x]) == canvas->at(x, y);
            // Matching pixels get the top bit of each channel set, so they fade to a pale copy in
            // which black turns mid-grey, and differing pixels stand out in pure red.
            return same ? canvas->at(x, y) | 0x8410 : 0xF800;
        };
        auto folder = std::filesystem::path(HALTORA_BINARY_DIR) / "caption-differences";
        writePng(folder / (std::string(GetParam().name) + "-drawn.png"), *canvas, drawn);
        writePng(folder / (std::string(GetParam().name) + "-difference.png"), *canvas, difference);
    }
    EXPECT_EQ(differing, 0) << "pixels differ; see " << HALTORA_BINARY_DIR
                            << "/caption-differences";
}

INSTANTIATE_TEST_SUITE_P(PageFonts, LeftToRightCaptions, ::testing::ValuesIn(pageFonts()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts just letters, digits and underscores in
                             // parameter names, so "small-vga" becomes "small_vga". The picture
                             // files keep the hyphen.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
