// The committed skin images, checked for what the widgets rely on when they cut and draw them.
#include "platform/base/PngCodec.h"
#include "platform/base/Unicode.h"
#include "resources/SkinPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using wince::png::DecodedImage;

namespace {

// The track's caption is drawn in grey with its edges tinted towards this colour, and the
// "Cancel" caption towards the blue one; the faces under them must match.
constexpr uint32_t captionTrackColour = 0x181818;
constexpr uint32_t cancelFaceColour = 0x7074E8;
constexpr int sliderRightCap = 10;

struct Pixel {
    int alpha, red, green, blue;
};

Pixel pixelAt(const DecodedImage& image, int x, int y) {
    uint32_t argb = image.pixels[size_t(y) * image.width + size_t(x)];
    return {int(argb >> 24), int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

bool closeTo(const Pixel& pixel, uint32_t rgb, int tolerance) {
    return pixel.alpha == 255 && std::abs(pixel.red - int(rgb >> 16 & 0xFF)) <= tolerance &&
           std::abs(pixel.green - int(rgb >> 8 & 0xFF)) <= tolerance &&
           std::abs(pixel.blue - int(rgb & 0xFF)) <= tolerance;
}

DecodedImage loadSkinImage(const std::string& name) {
    std::string path = std::string(HALTORA_SOURCE_DIR) + "/skin/png/" + name;
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(wince::png::decodePng(bytes.data(), bytes.size(), image, &error))
        << path << ": " << error;
    return image;
}

// How many frames side by side each widget cuts a strip into; the others are whole images.
const std::map<std::string, int> frameCounts = {
    {"btn_common_slider.png", 4},       {"sliderBtn.png", 2},
    {"btn_common_msgbox_large.png", 4}, {"btn_common_msgbox_small.png", 4},
    {"btn_common_normal.png", 4},       {"btn_common_checkbox.png", 6},
    {"btn_common_switch.png", 7},       {"btn_checkbox_thirdState.png", 2},
    {"btn_switch_thirdState.png", 2},
};

int framesOf(const std::string& name) {
    auto found = frameCounts.find(name);
    return found == frameCounts.end() ? 1 : found->second;
}

} // namespace

// Every image the system names decodes, is cut into whole frames, and has even frame sides, so
// that the half-size shrink on small screens keeps the frames apart.
TEST(SkinImages, EveryNamedImageDecodesIntoWholeEvenFrames) {
    for (const SkinFile& file : skinFiles) {
        std::string name = wince::toUtf8(file.fileName);
        DecodedImage image = loadSkinImage(name);
        ASSERT_GT(image.width, 0u) << name;
        int frames = framesOf(name);
        EXPECT_EQ(image.width % unsigned(frames), 0u) << name << " is not " << frames << " frames";
        EXPECT_EQ(image.width / unsigned(frames) % 2, 0u) << name << " has an odd frame width";
        if (name != "btn_common_slider.png") {
            EXPECT_EQ(image.height % 2, 0u) << name << " has an odd height";
        }
    }
}

// Shaped images are fully clear in every frame's corners, so nothing but the shape reaches the
// page; the title bar and the page background are opaque throughout.
TEST(SkinImages, ShapesAreClearInTheCornersAndBackgroundsAreOpaque) {
    for (const auto& [name, frames] : frameCounts) {
        DecodedImage image = loadSkinImage(name);
        int frameWidth = int(image.width) / frames;
        int bottom = int(image.height) - 1;
        for (int frame = 0; frame < frames; ++frame) {
            int left = frame * frameWidth, right = left + frameWidth - 1;
            for (auto [x, y] : {std::pair{left, 0}, {right, 0}, {left, bottom}, {right, bottom}}) {
                EXPECT_EQ(pixelAt(image, x, y).alpha, 0) << name << " at " << x << "," << y;
            }
        }
    }
    for (const char* name : {"bg_common_titlebar.png", "background.png"}) {
        DecodedImage image = loadSkinImage(name);
        for (uint32_t argb : image.pixels) {
            ASSERT_EQ(argb >> 24, 0xFFu) << name;
        }
    }
}

// The slider keeps the last 10 columns of a frame as its right cap and stretches the column
// before them on wider screens, so that column must match the body to its left, and the empty
// body behind the caption must be the caption's background colour.
TEST(SkinImages, SliderTrackStretchesWithoutASeamAndIsDarkBehindTheCaption) {
    DecodedImage track = loadSkinImage("btn_common_slider.png");
    DecodedImage knob = loadSkinImage("sliderBtn.png");
    int frameWidth = int(track.width) / 4;
    ASSERT_EQ(frameWidth, 400);
    ASSERT_EQ(track.height, 77u);
    EXPECT_LE(knob.height, track.height);
    for (int frame = 0; frame < 4; ++frame) {
        int stretched = (frame + 1) * frameWidth - sliderRightCap;
        for (int y = 0; y < int(track.height); ++y) {
            Pixel column = pixelAt(track, stretched, y), before = pixelAt(track, stretched - 40, y);
            EXPECT_TRUE(column.alpha == before.alpha && column.red == before.red &&
                        column.green == before.green && column.blue == before.blue)
                << "frame " << frame << " row " << y;
        }
    }
    for (int y = 20; y < 57; ++y) {
        for (int x = 120; x < frameWidth - 20; x += 10) {
            EXPECT_TRUE(closeTo(pixelAt(track, x, y), captionTrackColour, 2)) << x << "," << y;
        }
    }
}

// The knob is bright on the dark track, and the "Cancel" faces carry their captions' tints.
TEST(SkinImages, KnobIsBrightAndButtonFacesMatchTheirCaptionTints) {
    DecodedImage knob = loadSkinImage("sliderBtn.png");
    Pixel face = pixelAt(knob, int(knob.width) / 4, 12);
    EXPECT_GT(face.red + face.green + face.blue, 3 * 220);

    DecodedImage button = loadSkinImage("btn_common_msgbox_large.png");
    int frameWidth = int(button.width) / 4, middle = int(button.height) / 2;
    EXPECT_EQ(frameWidth, 386);
    EXPECT_TRUE(closeTo(pixelAt(button, frameWidth / 2, middle), cancelFaceColour, 6));
    EXPECT_TRUE(
        closeTo(pixelAt(button, frameWidth + frameWidth / 2, middle), cancelFaceColour, 24));
    EXPECT_TRUE(closeTo(pixelAt(button, 2 * frameWidth + frameWidth / 2, middle), 0xE0E0E0, 6));
}

// The title bar is stretched to the screen width and carries dark text, so every column is the
// same and the face is light.
TEST(SkinImages, TitleBarIsUniformAcrossAndLight) {
    DecodedImage bar = loadSkinImage("bg_common_titlebar.png");
    ASSERT_EQ(bar.width, 480u);
    for (uint32_t y = 0; y < bar.height; ++y) {
        for (uint32_t x = 1; x < bar.width; ++x) {
            ASSERT_EQ(bar.pixels[y * bar.width + x], bar.pixels[y * bar.width]) << x << "," << y;
        }
    }
    Pixel middle = pixelAt(bar, 0, int(bar.height) / 2);
    EXPECT_GT(middle.red + middle.green + middle.blue, 3 * 200);
}
