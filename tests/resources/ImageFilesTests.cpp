/*
 * Checks how image files on a simulated device are loaded, replaced when missing and shrunk on
 * disk. loadImage gives an image that the caller releases, loadImageSurface turns one into a
 * surface that deleteSurf frees, and rescaleImageFile rewrites the file by toolkit.scaleFactor,
 * which has to be set before the call. The toolkit also carries the error count and the imaging
 * factory from one call to the next.
 */
#include "SkinFixture.h"

#include "platform/device/TestDevice.h"
#include "display/Drawing.h"
#include "resources/ImageFiles.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <windows.h>

#include <string>

using fixture::Size;
using wince::test::TestDevice;

namespace {

constexpr char16_t imagePath[] = u"\\skin\\image.png";

struct MissingCase {
    const char* name;
    std::u16string path;
    std::string caption;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) {
    return out << c.name;
}

// The first name, "btn_common_normal.png", has 21 characters, so the caption loses its "b". The
// last path has exactly 20 with its backslash and stays whole.
const MissingCase missingCases[] = {
    {"CaptionIsTheLastTwentyCharacters",
     u"\\Program Files\\Haltora\\resources\\VGA\\btn_common_normal.png", "tn_common_normal.png"},
    {"ShortPathIsTheWholeCaption", u"\\a.png", "\\a.png"},
    {"TwentyCharactersExactly", u"\\abcdefghijklmno.png", "\\abcdefghijklmno.png"},
};

class MissingImage : public testing::TestWithParam<MissingCase> {};

} // namespace

TEST_P(MissingImage, WarnsAndGivesAFourByFourPlaceholder) {
    TestDevice device;
    IImage* image = loadImage(GetParam().path);
    // A missing file still gives a usable image, so callers can go on without a null check.
    ASSERT_NE(image, nullptr);
    ImageInfo info = {};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 4u);
    image->Release();
    auto boxes = device.events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text("caption"), GetParam().caption);
    EXPECT_EQ(boxes[0].text("text"),
              "Image not found!\r\nPlease contact : support@haltora.example");
    EXPECT_EQ(boxes[0].number("type"), MB_ICONWARNING);
    // Counts this one failure; the count decides when the program gives up.
    EXPECT_EQ(toolkit.errorCount, 1);
    EXPECT_TRUE(toolkit.drawingEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingImage, testing::ValuesIn(missingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first three failures each show a box and go on; the fourth ends the program with code 1 and
// shows none. EXPECT_EXIT runs the loop in a child process, so the boxes are counted from the
// device's log, which outlasts the child.
TEST(MissingImage, TheFourthEndsTheProgramAfterThreeBoxes) {
    TestDevice device;
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) {
                loadImage(u"\\missing.png")->Release();
            }
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(device.events("messagebox").size(), 3u);
}

TEST(ImageSurface, HoldsThePngWithPremultipliedAlpha) {
    TestDevice device;
    // Left half opaque red, right half half-transparent red (premultiplied 0x80800000).
    device.writeFile(imagePath, fixture::pngBytes({6, 4}, 0xFFFF0000, 0x80800000));
    Surface* surface = loadImageSurface(imagePath);
    ASSERT_NE(surface, nullptr);
    // No DirectDraw surface is made; the pixels are in the bitmap selected into the device
    // context, where GetPixel reads them.
    EXPECT_EQ(surface->ddSurface, nullptr);
    EXPECT_EQ(surface->width, 6);
    EXPECT_EQ(surface->height, 4);
    EXPECT_EQ(surface->bitsPerPixel, 32);
    EXPECT_EQ(GetCurrentObject(surface->hdc, OBJ_BITMAP), surface->hbitmap);
    EXPECT_EQ(GetPixel(surface->hdc, 0, 0), RGB(255, 0, 0));
    COLORREF halfRed = GetPixel(surface->hdc, 5, 3);
    // Red 255 at alpha 0x80 becomes 128 when premultiplied; without that step it would read 255.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(GetRValue(halfRed), 128, 1);
    EXPECT_EQ(device.events("messagebox").size(), 0u);
    deleteSurf(&surface);
}

// Only a path containing ".png" asks for premultiplied pixels; others keep the file's format.
TEST(ImageSurface, UpperCaseExtensionKeepsTheFilesOwnFormat) {
    TestDevice device;
    device.writeFile(u"\\skin\\image.PNG", fixture::pngBytes({6, 4}, 0x80800000, 0x80800000));
    // The image is first opened on its own to learn the file's format, so the expected depth and
    // colour follow from it instead of being fixed here.
    IImage* image = loadImage(u"\\skin\\image.PNG");
    ImageInfo info = {};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    image->Release();
    Surface* surface = loadImageSurface(u"\\skin\\image.PNG");
    EXPECT_EQ(surface->bitsPerPixel, GetPixelFormatSize(info.PixelFormat));
    bool premultiplied = (info.PixelFormat & PixelFormatPAlpha) != 0;
    // The same pixel reads 128 if the format is premultiplied and 255 if it is not.
    EXPECT_NEAR(GetRValue(GetPixel(surface->hdc, 2, 2)), premultiplied ? 128 : 255, 1);
    deleteSurf(&surface);
}

TEST(ImageSurface, MissingFileGivesAPlaceholderSurface) {
    TestDevice device;
    Surface* surface = loadImageSurface(u"\\skin\\missing.png");
    // The placeholder goes through the same steps as a real image, so even a missing file gives a
    // surface with a device context.
    EXPECT_EQ(surface->width, 4);
    EXPECT_EQ(surface->height, 4);
    EXPECT_NE(surface->hdc, nullptr);
    EXPECT_EQ(device.events("messagebox").size(), 1u);
    deleteSurf(&surface);
}

TEST(Rescale, ShrinksTheFileOnDiskByTheScaleFactor) {
    TestDevice device;
    toolkit.scaleFactor = 0.5;
    device.writeFile(imagePath, fixture::pngBytes({400, 77}, 0xFFFF0000, 0xFF0000FF));
    rescaleImageFile(imagePath);
    auto image = fixture::decodeFile(device, imagePath);
    // Sizes are cut, not rounded: 77 * 0.5 = 38.5 becomes 38.
    EXPECT_EQ(Size(image.width, image.height), Size(200, 38));
    // Row 19 is the middle of the 38 rows, and columns 50 and 150 are the middles of the two
    // halves, away from the edge where scaling mixes the colours.
    EXPECT_PRED2(fixture::nearColour, image.pixels[19 * 200 + 50], 0xFFFF0000u);
    EXPECT_PRED2(fixture::nearColour, image.pixels[19 * 200 + 150], 0xFF0000FFu);
    // The shrunk image is first written under this second name, which must not be left behind.
    EXPECT_FALSE(device.fileExists(std::u16string(imagePath) + u".new"));
}

// Half of 1 would be cut to 0, so a side is kept at 1 or more.
TEST(Rescale, NeverShrinksASideToNothing) {
    TestDevice device;
    toolkit.scaleFactor = 0.5;
    device.writeFile(imagePath, fixture::pngBytes({480, 1}, 0xFF00FF00, 0xFF00FF00));
    rescaleImageFile(imagePath);
    EXPECT_EQ(fixture::pngSize(device, imagePath), Size(240, 1));
}

// Unlike a missing file in loadImage, a file that cannot be decoded brings up no box here.
TEST(Rescale, LeavesAnUndecodableFileAloneSilently) {
    TestDevice device;
    toolkit.scaleFactor = 0.5;
    device.writeFile(imagePath, "not a png");
    rescaleImageFile(imagePath);
    EXPECT_EQ(device.readFile(imagePath), "not a png");
    EXPECT_EQ(device.events("messagebox").size(), 0u);
}

// The new image cannot be written where it belongs (a folder has its name): whether the
// encoder's failure ends the program or not, the original file is intact.
TEST(Rescale, AFailureMidwayLeavesTheOriginalIntact) {
    TestDevice device;
    toolkit.scaleFactor = 0.5;
    std::string original = fixture::pngBytes({400, 77}, 0xFFFF0000, 0xFF0000FF);
    device.writeFile(imagePath, original);
    // A folder with the temporary file's name makes the write fail before the original is touched.
    ASSERT_TRUE(CreateDirectoryW(u"\\skin\\image.png.new", nullptr));
    // Runs in a child process, because a failure may end the program. Any normal exit passes,
    // whatever its code, but death by a signal does not.
    EXPECT_EXIT(
        {
            rescaleImageFile(imagePath);
            exit(0);
        },
        [](int status) { return WIFEXITED(status); }, "");
    EXPECT_EQ(device.readFile(imagePath), original);
}

// The first load creates the factory; loading a surface and rescaling must then leave the same
// pointer in the toolkit.
TEST(ImagingFactory, IsCreatedOnceForAllOperations) {
    TestDevice device;
    toolkit.scaleFactor = 0.5;
    device.writeFile(imagePath, fixture::pngBytes({8, 8}, 0xFFFF0000, 0xFF0000FF));
    loadImage(imagePath)->Release();
    IImagingFactory* factory = toolkit.imagingFactory;
    ASSERT_NE(factory, nullptr);
    Surface* surface = loadImageSurface(imagePath);
    deleteSurf(&surface);
    rescaleImageFile(imagePath);
    EXPECT_EQ(toolkit.imagingFactory, factory);
}
