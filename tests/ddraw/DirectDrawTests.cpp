// DirectDraw: the primary surface on the screen, the overlay shown above it, lost surfaces,
// reference counting and the error codes of each call.
#include <ddraw.h>
#include <windows.h>

#include "platform/device/TestDevice.h"
#include "platform/base/PngCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace wince::test;

namespace {

// In 5-6-5 bits 0xA514 is red 20, green 40, blue 20. Widened, 20 becomes 160 + 5 = 0xA5 and 40
// becomes 160 + 2 = 0xA2, so green differs slightly from red and blue.
constexpr uint16_t grey565 = 0xA514;
constexpr uint32_t greyShown = 0xA5A2A5; // 0xA514 widened by repeating the top bits
// Pure red and pure blue survive the trip through 16 bits exactly: the framebuffer holds 0xF800
// and 0x001F for them, and they are shown again as these same values.
constexpr uint32_t homeLeft = 0xFF0000, homeRight = 0x0000FF;
constexpr int screenWidth = 240, screenHeight = 320;

// The home screen is red for x below 120 and blue from 120 on, so a test knows what lies under any
// pixel it checks and can tell an untouched pixel from a drawn one.
TestDeviceOptions smallScreen() {
    TestDeviceOptions options;
    options.width = screenWidth;
    options.height = screenHeight;
    options.dpi = 96;
    options.home = [](int x, int) { return x < screenWidth / 2 ? homeLeft : homeRight; };
    return options;
}

// No width or height is given, since the primary takes the screen's size; CreateSurfaceErrors
// shows that naming a width is refused.
DDSURFACEDESC primaryDesc() {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return desc;
}

// The flags say which fields count. CreateSurfaceErrors starts from this valid description and
// clears or changes one part at a time.
DDSURFACEDESC overlayDesc(DWORD width, DWORD height) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY;
    return desc;
}

// The fill colour is a raw 16-bit pixel value, not an RGB() colour, because the surfaces hold
// 5-6-5 pixels. dwSize must be set or Blt refuses the structure.
DDBLTFX fillWith(uint16_t color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = color;
    return fx;
}

// Gives each test a device, a DirectDraw object and the primary surface; an overlay is made on
// request. The pointers start null and TearDown releases those that are not, so a test that drops
// the last reference itself must set the pointer to null or replace it. The device outlives these
// releases, since members are destroyed after TearDown.
class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
        // The cooperative level has to come before CreateSurface, which otherwise fails with
        // DDERR_NOCOOPERATIVELEVELSET.
        ASSERT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC desc = primaryDesc();
        ASSERT_EQ(directDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
    }
    void TearDown() override {
        // The checks matter when SetUp stopped at a failed assertion, or when a test released an
        // object and cleared its pointer.
        if (overlay) {
            overlay->Release();
        }
        if (primary) {
            primary->Release();
        }
        if (directDraw) {
            directDraw->Release();
        }
    }

    // The overlay is filled with grey, a colour absent from the home screen, but stays hidden
    // until showOverlay. A failed assertion here leaves just this helper, not the calling test.
    void createOverlay(DWORD width = 6, DWORD height = screenHeight) {
        DDSURFACEDESC desc = overlayDesc(width, height);
        ASSERT_EQ(directDraw->CreateSurface(&desc, &overlay, nullptr), DD_OK);
        DDBLTFX fx = fillWith(grey565);
        ASSERT_EQ(overlay->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAITNOTBUSY, &fx),
                  DD_OK);
    }

    // The rectangles are taken by value so that tests can write them as braced lists; their
    // addresses are needed for no longer than the call.
    HRESULT showOverlay(RECT source, RECT dest) {
        return overlay->UpdateOverlay(&source, primary, &dest, DDOVER_SHOW, nullptr);
    }

    TestDevice device{smallScreen()};
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* overlay = nullptr;
};

TEST_F(DirectDrawTest, TheOverlayIsShownAboveTheScreenAndHiddenAgain) {
    createOverlay();
    EXPECT_EQ(device.shownPixel(236, 100), homeRight) << "an overlay starts hidden";
    // Source and destination are both 5 by 100, so nothing is stretched. The last pixel covered is
    // 238,149, and the points below probe just inside and just outside the edges.
    ASSERT_EQ(showOverlay({0, 0, 5, 100}, {234, 50, 239, 150}), DD_OK);
    struct Point {
        int x, y;
        uint32_t shown;
    } points[] = {
        {234, 50, greyShown},  {238, 149, greyShown}, {236, 100, greyShown},
        {239, 100, homeRight}, // right and bottom edges are excluded
        {236, 150, homeRight}, {233, 100, homeRight}, {236, 49, homeRight},
    };
    for (const auto& p : points) {
        EXPECT_EQ(device.shownPixel(p.x, p.y), p.shown) << p.x << "," << p.y;
    }
    // 0x001F is the blue of the home screen: the overlay is combined in when the screen is shown
    // and is not written into the framebuffer.
    EXPECT_EQ(device.pixel565(236, 100), 0x001F) << "the framebuffer itself is untouched";

    ASSERT_EQ(overlay->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr), DD_OK);
    EXPECT_EQ(device.shownPixel(236, 100), homeRight);
    // Shown again without rectangles, it comes back where it was.
    ASSERT_EQ(overlay->UpdateOverlay(nullptr, primary, nullptr, DDOVER_SHOW, nullptr), DD_OK);
    EXPECT_EQ(device.shownPixel(236, 100), greyShown);
    // Row 160 lies below the old bottom edge of 150. Blue here shows that the earlier rectangle
    // came back, not the overlay's full height of 320.
    EXPECT_EQ(device.shownPixel(236, 160), homeRight);
}

TEST_F(DirectDrawTest, TheOverlayIsInAScreenshot) {
    createOverlay();
    ASSERT_EQ(showOverlay({0, 0, 6, screenHeight}, {234, 0, 240, screenHeight}), DD_OK);
    // The picture is written beside the device's root folder, not inside it.
    auto file = device.root().parent_path() / "shot.png";
    ASSERT_TRUE(device.saveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    wince::png::DecodedImage shot;
    ASSERT_TRUE(wince::png::decodePng(png.data(), png.size(), shot, nullptr));
    ASSERT_EQ(shot.width, uint32_t(screenWidth));
    // Pixels are stored row by row, so x 237 in row 100 is at 100 * 240 + 237. The mask drops the
    // top byte and leaves the colour. The overlay covers columns 234 to 239, hence blue again at
    // 233.
    EXPECT_EQ(shot.pixels[100 * screenWidth + 237] & 0xFFFFFF, greyShown);
    EXPECT_EQ(shot.pixels[100 * screenWidth + 233] & 0xFFFFFF, homeRight);
    EXPECT_EQ(shot.pixels[100 * screenWidth + 10] & 0xFFFFFF, homeLeft);
}

TEST_F(DirectDrawTest, AnOverlayLeavesTheScreenWithItsLastReference) {
    createOverlay();
    ASSERT_EQ(showOverlay({0, 0, 6, 10}, {0, 0, 6, 10}), DD_OK);
    // AddRef and Release return the new count. A surface starts at 1, so it goes to 2 and back to
    // 1 and is still shown; the next Release reaches 0 and takes it off the screen.
    EXPECT_EQ(overlay->AddRef(), 2u);
    EXPECT_EQ(overlay->Release(), 1u);
    EXPECT_EQ(device.shownPixel(2, 2), greyShown);
    EXPECT_EQ(overlay->Release(), 0u);
    // Without this TearDown would release the overlay a second time.
    overlay = nullptr;
    EXPECT_EQ(device.shownPixel(2, 2), homeLeft);
}

TEST_F(DirectDrawTest, SurfacesOutliveTheirDirectDrawObject) {
    createOverlay();
    // The count reaches 0 although the primary and the overlay still exist, so surfaces add
    // nothing to it. The overlay must nevertheless go on accepting fills and being shown.
    EXPECT_EQ(directDraw->Release(), 0u);
    directDraw = nullptr;
    DDBLTFX fx = fillWith(0xFFFF);
    EXPECT_EQ(overlay->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(showOverlay({0, 0, 6, 10}, {0, 0, 6, 10}), DD_OK);
    EXPECT_EQ(device.shownPixel(1, 1), 0xFFFFFFu);
}

TEST_F(DirectDrawTest, ColourFillsTheGivenRectangleOnly) {
    DDBLTFX fx = fillWith(0x07E0);
    // Right and bottom are excluded, so 29,39 is the last pixel filled. The rectangle lies in the
    // red half, which is why its neighbours must still read 0xF800.
    RECT area{10, 20, 30, 40};
    ASSERT_EQ(primary->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAITVSYNC, &fx), DD_OK);
    EXPECT_EQ(device.pixel565(10, 20), 0x07E0);
    EXPECT_EQ(device.pixel565(29, 39), 0x07E0);
    EXPECT_EQ(device.pixel565(30, 39), 0xF800);
    EXPECT_EQ(device.pixel565(29, 40), 0xF800);
    EXPECT_EQ(device.pixel565(9, 20), 0xF800);
}

TEST_F(DirectDrawTest, BltErrors) {
    DDBLTFX fx = fillWith(0);
    DDBLTFX unsized = fx;
    unsized.dwSize = 0;
    // The first rectangle goes one pixel past the 240 pixel wide screen; the second has its left
    // edge to the right of its right edge.
    RECT outside{230, 0, 241, 10}, inverted{20, 20, 10, 30};
    struct Case {
        const char* name;
        RECT* rect;
        IDirectDrawSurface* source;
        DWORD flags;
        DDBLTFX* fx;
        HRESULT expected;
    } cases[] = {
        {"no effects", nullptr, nullptr, DDBLT_COLORFILL, nullptr, DDERR_INVALIDPARAMS},
        {"effects without a size", nullptr, nullptr, DDBLT_COLORFILL, &unsized,
         DDERR_INVALIDPARAMS},
        {"past the edge", &outside, nullptr, DDBLT_COLORFILL, &fx, DDERR_INVALIDRECT},
        {"inverted", &inverted, nullptr, DDBLT_COLORFILL, &fx, DDERR_INVALIDRECT},
        {"neither fill nor source", nullptr, nullptr, DDBLT_WAITNOTBUSY, &fx, DDERR_INVALIDPARAMS},
        {"a copy between surfaces", nullptr, primary, DDBLT_WAITNOTBUSY, nullptr,
         DDERR_UNSUPPORTED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primary->Blt(c.rect, c.source, nullptr, c.flags, c.fx), c.expected) << c.name;
    }
    // Pixel 235,5 is inside the rectangle that ran past the edge. It is still blue, not the fill's
    // 0, so such a fill is refused whole and not clipped.
    EXPECT_EQ(device.pixel565(235, 5), 0x001F) << "a refused fill draws nothing";
}

TEST_F(DirectDrawTest, UpdateOverlayErrors) {
    createOverlay();
    // The bad rectangles are too wide by a single pixel: 7 on an overlay 6 wide, and a right edge
    // of 241 on a screen 240 wide.
    RECT whole{0, 0, 6, 10}, pastTheOverlay{0, 0, 7, 10}, pastTheScreen{235, 0, 241, 10},
        inside{0, 0, 6, 10};
    struct Case {
        const char* name;
        IDirectDrawSurface* surface;
        RECT* source;
        IDirectDrawSurface* dest;
        RECT* destRect;
        DWORD flags;
        HRESULT expected;
    } cases[] = {
        {"on the primary", primary, nullptr, primary, nullptr, DDOVER_SHOW,
         DDERR_NOTAOVERLAYSURFACE},
        {"shown and hidden", overlay, nullptr, primary, nullptr, DDOVER_SHOW | DDOVER_HIDE,
         DDERR_INVALIDPARAMS},
        {"no destination surface", overlay, nullptr, nullptr, &inside, DDOVER_SHOW,
         DDERR_INVALIDPARAMS},
        {"over another overlay", overlay, nullptr, overlay, &inside, DDOVER_SHOW,
         DDERR_INVALIDPARAMS},
        {"source past the overlay", overlay, &pastTheOverlay, primary, &inside, DDOVER_SHOW,
         DDERR_INVALIDRECT},
        {"destination past the screen", overlay, &whole, primary, &pastTheScreen, DDOVER_SHOW,
         DDERR_INVALIDRECT},
        {"colour keys", overlay, &whole, primary, &inside, DDOVER_SHOW | 0x4000, DDERR_UNSUPPORTED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.surface->UpdateOverlay(c.source, c.dest, c.destRect, c.flags, nullptr),
                  c.expected)
            << c.name;
    }
    // Pixel 2,2 lies within the destination that several of the refused calls named, so a call
    // that returned its error but still showed the overlay would be caught.
    EXPECT_EQ(device.shownPixel(2, 2), homeLeft) << "a refused update shows nothing";
}

TEST_F(DirectDrawTest, CreateSurfaceErrors) {
    // Each of these helpers spoils one aspect of a description that is otherwise valid, so the
    // expected code can be tied to that aspect.
    auto withSize = [](DWORD size) {
        DDSURFACEDESC desc = primaryDesc();
        desc.dwSize = size;
        return desc;
    };
    auto primaryWithWidth = [] {
        DDSURFACEDESC desc = primaryDesc();
        desc.dwFlags |= DDSD_WIDTH;
        desc.dwWidth = 10;
        return desc;
    };
    auto withCaps = [](DWORD caps) {
        DDSURFACEDESC desc = overlayDesc(6, 10);
        desc.ddsCaps.dwCaps = caps;
        return desc;
    };
    auto withoutHeight = [] {
        DDSURFACEDESC desc = overlayDesc(6, 10);
        desc.dwFlags &= ~DDSD_HEIGHT;
        return desc;
    };
    auto eightBit = [] {
        DDSURFACEDESC desc = overlayDesc(6, 10);
        desc.dwFlags |= DDSD_PIXELFORMAT;
        // The pixel format's own size and flags are filled in properly, which leaves the depth of
        // 8 bits as the reason for the refusal.
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 8;
        return desc;
    };
    auto noCaps = [] {
        DDSURFACEDESC desc = overlayDesc(6, 10);
        // The overlay bit is still in ddsCaps, but without DDSD_CAPS that field does not count, so
        // the description no longer asks for an overlay.
        desc.dwFlags &= ~DDSD_CAPS;
        return desc;
    };
    struct Case {
        const char* name;
        DDSURFACEDESC desc;
        HRESULT expected;
    } cases[] = {
        {"the desktop's larger layout", withSize(124), DDERR_INVALIDPARAMS},
        {"a second primary", primaryDesc(), DDERR_PRIMARYSURFACEALREADYEXISTS},
        {"a primary of another size", primaryWithWidth(), DDERR_INVALIDPARAMS},
        {"primary and overlay", withCaps(DDSCAPS_PRIMARYSURFACE | DDSCAPS_OVERLAY),
         DDERR_INVALIDCAPS},
        {"a flipping chain", withCaps(DDSCAPS_OVERLAY | DDSCAPS_FLIP), DDERR_INVALIDCAPS},
        {"an overlay without a height", withoutHeight(), DDERR_INVALIDPARAMS},
        {"an overlay of 8-bit pixels", eightBit(), DDERR_INVALIDPIXELFORMAT},
        {"an overlay wider than any screen", overlayDesc(5000, 10), DDERR_OUTOFMEMORY},
        {"a plain off-screen surface", noCaps(), DDERR_UNSUPPORTED},
    };
    for (auto& c : cases) {
        // The pointer starts as a junk value that is not dereferenced; finding null afterwards
        // proves that a failed call clears the caller's pointer instead of leaving it alone.
        IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(0x1);
        EXPECT_EQ(directDraw->CreateSurface(&c.desc, &surface, nullptr), c.expected) << c.name;
        EXPECT_EQ(surface, nullptr) << c.name;
    }
    DDSURFACEDESC desc = overlayDesc(6, 10);
    EXPECT_EQ(directDraw->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw->CreateSurface(nullptr, &overlay, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, ReleasingThePrimaryAllowsANewOne) {
    // While this surface lives a second primary is refused with DDERR_PRIMARYSURFACEALREADYEXISTS.
    // Its last Release frees the place, and the new surface goes into the same member so that
    // TearDown releases it.
    EXPECT_EQ(primary->Release(), 0u);
    DDSURFACEDESC desc = primaryDesc();
    EXPECT_EQ(directDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
}

TEST_F(DirectDrawTest, OneDCAtATime) {
    HDC hdc = nullptr;
    ASSERT_EQ(primary->GetDC(&hdc), DD_OK);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), 16);
    HDC second = nullptr;
    // A surface lends one DC at a time, and the refused call must leave the second handle null.
    EXPECT_EQ(primary->GetDC(&second), DDERR_DCALREADYCREATED);
    EXPECT_EQ(second, nullptr);
    // A handle the surface did not lend is refused and does not end the loan, so the right handle
    // is still accepted next. Once that is back there is nothing to return, hence DDERR_NODC, and
    // a new GetDC works.
    EXPECT_EQ(primary->ReleaseDC(reinterpret_cast<HDC>(0x1234)), DDERR_INVALIDPARAMS);
    EXPECT_EQ(primary->ReleaseDC(hdc), DD_OK);
    EXPECT_EQ(primary->ReleaseDC(hdc), DDERR_NODC);
    EXPECT_EQ(primary->GetDC(&second), DD_OK);
    EXPECT_EQ(primary->ReleaseDC(second), DD_OK);
}

TEST_F(DirectDrawTest, ThePrimarysDCShowsAndDrawsOnTheScreen) {
    HDC hdc = nullptr;
    ASSERT_EQ(primary->GetDC(&hdc), DD_OK);
    // x 5 is in the red half and x 200 in the blue one: the DC reads the pixels already on the
    // screen and does not start blank.
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 200, 5), RGB(0, 0, 255));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT area{10, 10, 20, 20};
    ASSERT_TRUE(FillRect(hdc, &area, green));
    EXPECT_EQ(device.pixel565(10, 10), 0x07E0);
    EXPECT_EQ(device.pixel565(19, 19), 0x07E0);
    EXPECT_EQ(device.pixel565(20, 19), 0xF800);
    EXPECT_EQ(primary->ReleaseDC(hdc), DD_OK);

    // After a turn and a restore the DC covers the screen's new shape.
    device.device().rotate();
    ASSERT_EQ(directDraw->RestoreAllSurfaces(), DD_OK);
    ASSERT_EQ(primary->GetDC(&hdc), DD_OK);
    // Columns 300 to 319 exist only after the 240 by 320 screen has turned to 320 by 240, so
    // drawing there proves that the new DC has the new width.
    RECT right{300, 0, 320, 10};
    ASSERT_TRUE(FillRect(hdc, &right, green));
    EXPECT_EQ(device.pixel565(319, 9), 0x07E0);
    EXPECT_EQ(primary->ReleaseDC(hdc), DD_OK);
    DeleteObject(green);
}

TEST_F(DirectDrawTest, AnOverlaysDCHoldsItsPixels) {
    createOverlay(6, 10);
    HDC hdc = nullptr;
    ASSERT_EQ(overlay->GetDC(&hdc), DD_OK);
    // The DC's selected bitmap describes the overlay's memory, and a non-null bmBits gives direct
    // access to it.
    BITMAP bitmap{};
    ASSERT_EQ(GetObjectW(GetCurrentObject(hdc, OBJ_BITMAP), sizeof(bitmap), &bitmap),
              int(sizeof(bitmap)));
    EXPECT_EQ(bitmap.bmWidth, 6);
    EXPECT_EQ(bitmap.bmHeight, 10);
    EXPECT_EQ(bitmap.bmBitsPixel, 16);
    ASSERT_NE(bitmap.bmBits, nullptr);
    EXPECT_EQ(static_cast<uint16_t*>(bitmap.bmBits)[0], grey565);
    // One pixel is written straight into that memory. It must show up as white at 0,0 while its
    // neighbour stays grey, which proves that the DC works on the overlay's own pixels and not on
    // a copy.
    static_cast<uint16_t*>(bitmap.bmBits)[0] = 0xFFFF;
    EXPECT_EQ(overlay->ReleaseDC(hdc), DD_OK);
    ASSERT_EQ(showOverlay({0, 0, 6, 10}, {0, 0, 6, 10}), DD_OK);
    EXPECT_EQ(device.shownPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(device.shownPixel(1, 0), greyShown);
}

TEST_F(DirectDrawTest, ATurnedScreenLosesSurfacesUntilTheyAreRestored) {
    createOverlay();
    // Turning the screen loses both surfaces, the overlay as well as the primary. Until they are
    // restored, GetDC and Blt answer DDERR_SURFACELOST.
    device.device().rotate();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(overlay->IsLost(), DDERR_SURFACELOST);
    HDC hdc = nullptr;
    EXPECT_EQ(primary->GetDC(&hdc), DDERR_SURFACELOST);
    DDBLTFX fx = fillWith(0);
    EXPECT_EQ(overlay->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    EXPECT_EQ(directDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    EXPECT_EQ(overlay->IsLost(), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
    // The restored primary has the sides swapped: 320 wide, 240 high, and 320 * 2 = 640 bytes per
    // row at two bytes per pixel.
    EXPECT_EQ(desc.dwWidth, DWORD(screenHeight));
    EXPECT_EQ(desc.dwHeight, DWORD(screenWidth));
    EXPECT_EQ(desc.lPitch, screenHeight * 2);
    // Restoring a surface that is not lost succeeds, so a caller may do it without asking IsLost
    // first.
    EXPECT_EQ(overlay->Restore(), DD_OK);
}

TEST_F(DirectDrawTest, SurfacesDescribeThemselves) {
    createOverlay();
    struct Case {
        IDirectDrawSurface* surface;
        DWORD width, height, caps;
    } cases[] = {{primary, screenWidth, screenHeight, DDSCAPS_PRIMARYSURFACE},
                 {overlay, 6, screenHeight, DDSCAPS_OVERLAY}};
    for (const auto& c : cases) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(c.surface->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwWidth, c.width);
        EXPECT_EQ(desc.dwHeight, c.height);
        EXPECT_EQ(desc.ddsCaps.dwCaps, c.caps);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
        // The pitch may exceed the pixels' own bytes: an overlay 6 wide needs at least 12 per row.
        // Code that walks the rows has to use lPitch, not the width.
        EXPECT_GE(desc.lPitch, LONG(c.width * 2));
        // The caller must state the structure's size correctly; the call does not write to a
        // layout it does not know.
        desc.dwSize = 100;
        EXPECT_EQ(c.surface->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
    }
}

// This stands outside the fixture because SetUp has already chosen a cooperative level, and the
// point here is what happens before one is set.
TEST(DirectDraw, CreationAndCooperativeLevelErrors) {
    TestDevice device(smallScreen());
    IDirectDraw* directDraw = reinterpret_cast<IDirectDraw*>(0x1);
    GUID driver{};
    EXPECT_EQ(DirectDrawCreate(&driver, &directDraw, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    DDSURFACEDESC desc = primaryDesc();
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS)
        << "taking over the screen needs a window";
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, 0x100), DDERR_INVALIDPARAMS);
    // Still refused: the two rejected calls above must not count as having set a level.
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"DirectDrawTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"DirectDrawTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN), DD_OK);
    // The handle worked a moment ago. Even DDSCL_NORMAL, which accepts a null window, refuses one
    // that has been destroyed.
    DestroyWindow(window);
    EXPECT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_NORMAL), DDERR_INVALIDPARAMS)
        << "a window that is gone";
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DD_OK);
    DDSURFACEDESC mode{};
    mode.dwSize = sizeof(mode);
    ASSERT_EQ(directDraw->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, DWORD(screenWidth));
    EXPECT_EQ(mode.dwHeight, DWORD(screenHeight));
    // No fixture cleans up here, so the test gives back both references itself.
    surface->Release();
    directDraw->Release();
}

} // namespace
