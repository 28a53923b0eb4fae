// The drawing primitives: DirectDraw-style blits carried out with GDI, the masked blit, memory
// surfaces and the borrowed screen DC.
#include "TestApplication.h"
#include "TestSkin.h"
#include "display/DirectDrawWarp.h"
#include "display/Drawing.h"
#include "platform/base/PngCodec.h"
#include "resources/ImageFiles.h"
#include "shell/ToolkitState.h"
#include "widgets/Element.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace toolkit_test;

namespace {

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;

// A COLORREF has red in its lowest byte, the reverse of the constants above: 0xFF0000 becomes
// 0x0000FF.
COLORREF colorref(uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The colour read back goes through screenPixel just as the expected one does, so both are
// compared in the same reduced form.
uint16_t pixelOf(Surface* surface, int x, int y) {
    COLORREF c = GetPixel(surface->hdc, x, y);
    return screenPixel((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
                       GetBValue(c));
}

class Drawing : public testing::Test {
protected:
    Drawing() { program.construct(); }
    ~Drawing() override {
        // This body runs before the members are destroyed, so the surfaces go while the program
        // still exists. deleteSurf clears only the loop's copy of the pointer; the list is not
        // used again.
        for (Surface* surface : surfaces_) {
            deleteSurf(&surface);
        }
    }

    // The fixture owns the result and deletes it at the end, so a test must not delete it too.
    Surface* surface(int width, int height, uint32_t fill) {
        Surface* made = new Surface{};
        DDSURFACEDESC desc = surfaceDescription(width, height);
        EXPECT_EQ(createSurf(&desc, made), S_OK);
        fillRect(made, nullptr, fill);
        surfaces_.push_back(made);
        return made;
    }

    void fillRect(Surface* target, const RECT* rect, uint32_t rgb) {
        DDBLTFX fx = {};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = colorref(rgb);
        EXPECT_EQ(DirectDrawWarp::Blt(target, rect, nullptr, nullptr, DDBLT_COLORFILL, &fx), S_OK);
    }

    // A 2 x 1 image with per-pixel alpha: opaque blue, then fully transparent.
    Surface* halfTransparentImage() {
        // The image takes the way through a PNG file because that yields a 32-bit surface with
        // alpha, whereas createSurf makes 16-bit ones.
        std::u16string path = std::u16string(resourceFolder) + u"alpha.png";
        std::vector<uint8_t> png;
        const uint32_t pixels[] = {0xFF0000FF, 0x00000000};
        wince::png::encodePngFromPremultiplied(pixels, 2, 1, 2, png, nullptr);
        program.device.writeFile(path, std::string(png.begin(), png.end()));
        Surface* image = loadImageSurface(path);
        surfaces_.push_back(image);
        return image;
    }

    ToolkitRun program;

private:
    std::vector<Surface*> surfaces_;
};

} // namespace

TEST_F(Drawing, CreatesMemorySurfacesInTheScreensFormat) {
    Surface* made = surface(7, 5, white);
    EXPECT_EQ(made->width, 7);
    EXPECT_EQ(made->height, 5);
    EXPECT_EQ(made->bitsPerPixel, 16);
    EXPECT_EQ(made->ddSurface, nullptr);
    DDSURFACEDESC desc = surfaceDescription(4, 4);
    // Without a surface to fill in, the call is refused.
    EXPECT_EQ(createSurf(&desc, nullptr), E_INVALIDARG);
}

TEST_F(Drawing, DeletingASurfaceFreesItsDCAndClearsThePointer) {
    // Made by hand rather than with surface(), since the fixture would delete it a second time.
    Surface* made = new Surface{};
    DDSURFACEDESC desc = surfaceDescription(4, 4);
    createSurf(&desc, made);
    // Kept aside because the surface is gone by the time the handle is checked.
    HDC hdc = made->hdc;
    deleteSurf(&made);
    EXPECT_EQ(made, nullptr);
    // GetObjectType gives 0 for a handle that is no longer valid, so the DC was really deleted and
    // not just let go.
    EXPECT_EQ(GetObjectType(hdc), 0u);
    deleteSurf(&made); // already null: nothing
    deleteSurf(nullptr);
}

TEST_F(Drawing, NullRectanglesScaleTheWholeSourceOntoTheWholeDestination) {
    Surface* source = surface(2, 2, red);
    // The right and bottom edges are exclusive, so this is column 1 alone. Doubled in size, the
    // source's red column fills columns 0 and 1 of the target and the blue one columns 2 and 3.
    RECT right = {1, 0, 2, 2};
    fillRect(source, &right, blue);
    Surface* target = surface(4, 4, white);
    EXPECT_EQ(DirectDrawWarp::Blt(target, nullptr, source, nullptr, 0, nullptr), S_OK);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelOf(target, x, y), screenPixel(x < 2 ? red : blue)) << x << "," << y;
        }
    }
}

TEST_F(Drawing, ColourFillCoversOnlyItsRectangleAndStopsAtTheEdge) {
    Surface* target = surface(4, 4, white);
    // Reaches past the 4 x 4 surface, so only the pixels from 2 to 3 each way are filled.
    RECT partlyOutside = {2, 2, 9, 9};
    fillRect(target, &partlyOutside, green);
    EXPECT_EQ(pixelOf(target, 1, 1), screenPixel(white));
    EXPECT_EQ(pixelOf(target, 2, 2), screenPixel(green));
    EXPECT_EQ(pixelOf(target, 3, 3), screenPixel(green));
    EXPECT_EQ(pixelOf(target, 3, 1), screenPixel(white));
}

TEST_F(Drawing, ABlitWithoutSourceOrFillIsRefusedAndDrawsNothing) {
    Surface* target = surface(2, 2, white);
    EXPECT_EQ(DirectDrawWarp::Blt(target, nullptr, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    // The fill flag alone is not enough, as the colour comes from the effects structure.
    EXPECT_EQ(DirectDrawWarp::Blt(target, nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(pixelOf(target, 0, 0), screenPixel(white));
}

TEST_F(Drawing, ImagesWithAlphaAreBlendedUnlessAnEffectIsGiven) {
    Surface* image = halfTransparentImage();
    ASSERT_EQ(image->bitsPerPixel, 32);
    Surface* blended = surface(2, 1, red);
    DirectDrawWarp::Blt(blended, nullptr, image, nullptr, 0, nullptr);
    EXPECT_EQ(pixelOf(blended, 0, 0), screenPixel(blue));
    EXPECT_EQ(pixelOf(blended, 1, 0), screenPixel(red)) << "transparent pixel not blended";

    Surface* copied = surface(2, 1, red);
    // An effects structure with nothing but its size set is enough to turn blending off. The
    // transparent pixel is then copied with its stored colour, 0, and shows as black instead of
    // leaving the red.
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    DirectDrawWarp::Blt(copied, nullptr, image, nullptr, DDBLT_WAITNOTBUSY, &fx);
    EXPECT_EQ(pixelOf(copied, 0, 0), screenPixel(blue));
    EXPECT_EQ(pixelOf(copied, 1, 0), screenPixel(0x000000)) << "copied without alpha";
}

TEST_F(Drawing, AMaskKeepsTheDestinationWhereItsBitIsSet) {
    // Source pixels 0 and 2 carry the key colour: the mask is 1 there.
    Surface* keyed = surface(4, 1, green);
    for (int x : {0, 2}) {
        RECT pixel = {x, 0, x + 1, 1};
        fillRect(keyed, &pixel, white);
    }
    // Not made through surface(), so the fixture does not know it and the test deletes it itself.
    Surface* mask = CreateBitmapMask(keyed, colorref(white));
    Surface* target = surface(4, 1, red);
    EXPECT_EQ(maskBlt(target, nullptr, keyed, mask, nullptr), S_OK);
    const uint32_t expected[] = {red, green, red, green};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixelOf(target, x, 0), screenPixel(expected[x])) << x;
    }
    deleteSurf(&mask);
}

TEST_F(Drawing, AMaskedBlitNeedsAMaskWithABitmap) {
    Surface* source = surface(2, 1, green);
    Surface* target = surface(2, 1, red);
    // Unlike the null mask, this one exists but was never given a bitmap.
    Surface noBitmap;
    EXPECT_EQ(maskBlt(target, nullptr, source, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(maskBlt(target, nullptr, source, &noBitmap, nullptr), E_INVALIDARG);
    EXPECT_EQ(pixelOf(target, 0, 0), screenPixel(red));
}

TEST_F(Drawing, DrawingOnTheScreenTakesItsDCUntilTheFrameEnds) {
    Surface* screen = toolkit.primarySurface;
    // The screen holds no DC between frames: the first blit takes one and endPaint gives it back.
    ASSERT_EQ(screen->hdc, nullptr);
    Surface* source = surface(3, 3, blue);
    RECT area = {10, 20, 13, 23};
    DirectDrawWarp::Blt(screen, &area, source, nullptr, 0, nullptr);
    EXPECT_NE(screen->hdc, nullptr) << "the DC stays held for the rest of the frame";
    // The area covers 10 to 12 across and 20 to 22 down, so this is its centre.
    EXPECT_EQ(program.device.pixel565(11, 21), screenPixel(blue));
    endPaint();
    EXPECT_EQ(screen->hdc, nullptr);
}
