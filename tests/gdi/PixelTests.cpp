// Pixel values across formats: 5- and 6-bit channels against 8-bit colours, conversions between
// every colour format, and the monochrome rules.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <gtest/gtest.h>
#include <pixman.h>
#include <windows.h>

#include <vector>

using wince::test::TestDevice;

namespace {

int widen5(int v) {
    return (v << 3) | (v >> 2);
}
int widen6(int v) {
    return (v << 2) | (v >> 4);
}

// What a pixel of each layout shows, by the rule of repeating top bits.
COLORREF shown(Layout layout, uint32_t pixel) {
    switch (layout) {
    case Layout::Rgb565:
        return RGB(widen5(pixel >> 11), widen6((pixel >> 5) & 0x3F), widen5(pixel & 0x1F));
    case Layout::Rgb555:
        return RGB(widen5((pixel >> 10) & 0x1F), widen5((pixel >> 5) & 0x1F), widen5(pixel & 0x1F));
    case Layout::Argb32:
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    return 0;
}

// The pixel a colour becomes, by the rule of dropping low bits; 32-bit pixels are opaque.
uint32_t stored(Layout layout, COLORREF color) {
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (layout) {
    case Layout::Rgb565:
        return rgb565(r >> 3, g >> 2, b >> 3);
    case Layout::Rgb555:
        return rgb555(r >> 3, g >> 3, b >> 3);
    case Layout::Argb32:
        return 0xFF000000u | uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b);
    }
    return 0;
}

// A spread of pixel values with both extremes of every channel in the first two columns.
uint32_t samplePixel(Layout layout, int x, int y) {
    uint32_t seed = uint32_t(x) * 2654435761u + uint32_t(y) * 40503u;
    seed = x == 0 ? 0 : x == 1 ? 0xFFFFFFFF : seed;
    switch (layout) {
    case Layout::Argb32:
        return 0xFF000000u | (seed & 0xFFFFFF);
    case Layout::Rgb555:
        return seed & 0x7FFF;
    default:
        return seed & 0xFFFF;
    }
}

const char* nameOf(Layout layout) {
    return layout == Layout::Rgb565 ? "5-6-5" : layout == Layout::Rgb555 ? "5-5-5" : "32-bit";
}

} // namespace

TEST(Pixels, ChannelsWidenByRepeatingTopBitsAndNarrowByDroppingLowBits) {
    TestDevice device;
    for (Layout layout : {Layout::Rgb565, Layout::Rgb555}) {
        Canvas canvas(64, 1, layout);
        // Every 6-bit green, every 5-bit red and blue value, read back as 8-bit colours.
        for (int v = 0; v < 64; ++v) {
            uint32_t pixel = layout == Layout::Rgb565 ? rgb565(v & 31, v, 31 - (v & 31))
                                                      : rgb555(v & 31, 31 - (v & 31), v & 31);
            canvas.set(v, 0, pixel);
            ASSERT_EQ(GetPixel(canvas.hdc(), v, 0), shown(layout, pixel))
                << nameOf(layout) << " pixel " << std::hex << pixel;
        }
        // Every 8-bit level, written as a colour and stored with its low bits dropped.
        for (int level = 0; level < 256; ++level) {
            COLORREF color = RGB(level, 255 - level, level);
            COLORREF given = SetPixel(canvas.hdc(), 3, 0, color);
            ASSERT_EQ(canvas.at(3, 0), stored(layout, color)) << nameOf(layout) << " " << level;
            ASSERT_EQ(given, shown(layout, stored(layout, color))) << nameOf(layout) << level;
        }
    }
}

TEST(Pixels, ScreenDCReadsAndWritesTheFramebuffer) {
    TestDevice device;
    HDC hdc = wince::gdi::createScreenDC(nullptr, {10, 20, 110, 120});
    struct Case {
        int x, y;
        COLORREF color;
        uint16_t pixel; // at (x + 10, y + 20) of the framebuffer
        COLORREF readBack;
    } cases[] = {
        {0, 0, RGB(255, 255, 255), 0xFFFF, RGB(255, 255, 255)},
        {5, 7, RGB(0x80, 0x40, 0x20), rgb565(0x10, 0x10, 0x04), RGB(0x84, 0x41, 0x21)},
        {99, 99, RGB(7, 3, 7), 0x0000, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetPixel(hdc, c.x, c.y, c.color), c.readBack);
        EXPECT_EQ(device.pixel565(c.x + 10, c.y + 20), c.pixel);
        EXPECT_EQ(GetPixel(hdc, c.x, c.y), c.readBack);
    }
    // The area clips: its right and bottom edges and what lies left of or above it are outside.
    for (POINT outside : {POINT{100, 0}, POINT{0, 100}, POINT{-1, 0}, POINT{0, -1}}) {
        EXPECT_EQ(GetPixel(hdc, outside.x, outside.y), CLR_INVALID);
        EXPECT_EQ(SetPixel(hdc, outside.x, outside.y, 0), CLR_INVALID);
    }
    EXPECT_EQ(device.pixel565(110, 20), 0xFFFF); // the home screen, untouched
    wince::gdi::releaseScreenDC(hdc);
}

TEST(Pixels, EveryColourFormatConvertsThroughEightBitChannels) {
    TestDevice device;
    const Layout layouts[] = {Layout::Rgb565, Layout::Rgb555, Layout::Argb32};
    for (Layout from : layouts) {
        for (Layout to : layouts) {
            if (from == to) {
                continue;
            }
            Canvas source(256, 4, from), target(256, 4, to);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 256; ++x) {
                    source.set(x, y, samplePixel(from, x, y));
                }
            }
            ASSERT_TRUE(BitBlt(target.hdc(), 0, 0, 256, 4, source.hdc(), 0, 0, SRCCOPY));
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 256; ++x) {
                    uint32_t expected = stored(to, shown(from, source.at(x, y)));
                    ASSERT_EQ(target.at(x, y), expected)
                        << nameOf(from) << " to " << nameOf(to) << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Pixels, FiveFiveFiveSectionRoundTripLosesOnlyGreensLowBit) {
    TestDevice device;
    Canvas original(256, 256, Layout::Rgb565), section(256, 256, Layout::Rgb555),
        back(256, 256, Layout::Rgb565);
    for (int value = 0; value < 65536; ++value) {
        original.set(value & 255, value >> 8, uint32_t(value));
    }
    ASSERT_TRUE(BitBlt(section.hdc(), 0, 0, 256, 256, original.hdc(), 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(back.hdc(), 0, 0, 256, 256, section.hdc(), 0, 0, SRCCOPY));
    for (int value = 0; value < 65536; ++value) {
        int r = value >> 11, g = (value >> 5) & 0x3F, b = value & 0x1F;
        int x = value & 255, y = value >> 8;
        ASSERT_EQ(section.at(x, y), rgb555(r, g >> 1, b)) << std::hex << value;
        ASSERT_EQ(back.at(x, y), rgb565(r, ((g >> 1) << 1) | (g >> 5), b)) << std::hex << value;
    }
}

namespace {

// What pixman's general path makes of a 256 x 256 16-bit image converted to the other 16-bit
// format.
std::vector<uint16_t> pixmanConversion(const Canvas& source, pixman_format_code_t from,
                                       pixman_format_code_t to) {
    std::vector<uint16_t> in(256 * 256), out(256 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            in[size_t(y * 256 + x)] = uint16_t(source.at(x, y));
        }
    }
    pixman_image_t* image =
        pixman_image_create_bits(from, 256, 256, reinterpret_cast<uint32_t*>(in.data()), 256 * 2);
    pixman_image_t* target =
        pixman_image_create_bits(to, 256, 256, reinterpret_cast<uint32_t*>(out.data()), 256 * 2);
    pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, target, 0, 0, 0, 0, 0, 0, 256, 256);
    pixman_image_unref(image);
    pixman_image_unref(target);
    return out;
}

} // namespace

// Every 16-bit value, the unused top bit of 5-5-5 included, converted between 5-6-5 and 5-5-5
// as pixman's general path converts it; whole rows and a part that starts and ends off the
// 4- and 16-pixel grids.
TEST(Pixels, SixteenBitConversionsAgreeWithPixmanForEveryValue) {
    TestDevice device;
    struct Direction {
        Layout from, to;
        pixman_format_code_t pixmanFrom, pixmanTo;
    };
    const Direction directions[] = {
        {Layout::Rgb565, Layout::Rgb555, PIXMAN_r5g6b5, PIXMAN_x1r5g5b5},
        {Layout::Rgb555, Layout::Rgb565, PIXMAN_x1r5g5b5, PIXMAN_r5g6b5},
    };
    const RECT parts[] = {{0, 0, 256, 256}, {3, 5, 254, 200}};
    for (const Direction& direction : directions) {
        Canvas source(256, 256, direction.from);
        for (int value = 0; value < 65536; ++value) {
            source.set(value & 255, value >> 8, uint32_t(value));
        }
        std::vector<uint16_t> expected =
            pixmanConversion(source, direction.pixmanFrom, direction.pixmanTo);
        for (const RECT& part : parts) {
            Canvas target(256, 256, direction.to);
            target.fill(0x1234);
            ASSERT_TRUE(BitBlt(target.hdc(), part.left, part.top, part.right - part.left,
                               part.bottom - part.top, source.hdc(), part.left, part.top, SRCCOPY));
            for (int value = 0; value < 65536; ++value) {
                int x = value & 255, y = value >> 8;
                bool inPart = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
                ASSERT_EQ(target.at(x, y), inPart ? expected[size_t(value)] : 0x1234u)
                    << nameOf(direction.from) << " value " << std::hex << value << " in part "
                    << std::dec << part.left << "," << part.top;
            }
        }
    }
}

TEST(Pixels, BottomUpSectionsKeepTheirLastRowFirstInMemory) {
    TestDevice device;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, section);
    SetPixel(hdc, 0, 0, RGB(255, 0, 0)); // top row: the second row of memory
    SetPixel(hdc, 2, 1, RGB(0, 0, 255)); // bottom row: the first
    auto* memory = static_cast<uint16_t*>(bits);
    const int rowPixels = 4; // 3 pixels padded to 8 bytes
    EXPECT_EQ(memory[rowPixels + 0], rgb555(31, 0, 0));
    EXPECT_EQ(memory[2], rgb555(0, 0, 31));
    EXPECT_EQ(memory[0], 0);
    DeleteDC(hdc);
    DeleteObject(section);
}

TEST(Pixels, ColourToMonochromeMarksTheSourceBackgroundColour) {
    TestDevice device;
    Canvas source(8, 2, Layout::Rgb565);
    const uint16_t key = 0xF81F; // magenta
    const uint16_t near[] = {0xF81E, 0xF83F, 0x781F, 0xFFFF, 0x0000};
    for (int x = 0; x < 8; ++x) {
        source.set(x, 0, x % 2 ? key : near[x / 2 % 5]);
        source.set(x, 1, x < 4 ? key : near[x % 5]);
    }
    // The key is compared as the source stores it, so a colour that narrows to it matches.
    for (COLORREF keyColour : {RGB(255, 0, 255), RGB(250, 3, 251)}) {
        MonoCanvas mask(8, 2);
        SetBkColor(source.hdc(), keyColour);
        SetTextColor(mask.hdc(), RGB(0, 255, 0)); // the target's colours play no part here
        SetBkColor(mask.hdc(), RGB(0, 0, 255));
        ASSERT_TRUE(BitBlt(mask.hdc(), 0, 0, 8, 2, source.hdc(), 0, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(mask.bit(x, y), source.at(x, y) == key) << x << "," << y;
            }
        }
    }
}

// Masks are made a byte of eight pixels at a time where they can be: rectangles that start and
// end inside a byte must keep the bits around them, from either 16-bit layout (5-5-5 ignores
// its top bit).
TEST(Pixels, ColourToMonochromeKeepsTheBitsAroundTheRectangle) {
    TestDevice device;
    const int width = 40, height = 2;
    for (Layout layout : {Layout::Rgb555, Layout::Rgb565}) {
        const uint16_t key = layout == Layout::Rgb565 ? 0xF81F : 0x7C1F; // magenta
        Canvas source(width, height, layout);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool marked = (x * 7 + y * 3) % 5 < 2;
                uint16_t other = uint16_t(key ^ (1 << (x % 15)));
                uint16_t pixel = marked ? key : other;
                if (layout == Layout::Rgb555 && x % 3 == 0) {
                    pixel |= 0x8000; // not colour, so it plays no part
                }
                source.set(x, y, pixel);
            }
        }
        SetBkColor(source.hdc(), RGB(255, 0, 255));
        const struct {
            int left, count, from;
        } cases[] = {{0, 40, 0}, {3, 2, 5}, {5, 11, 0}, {8, 16, 1}, {1, 30, 9}, {7, 1, 0}};
        for (const auto& shape : cases) {
            MonoCanvas mask(width, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    mask.setBit(x, y, (x + y) % 2 == 0);
                }
            }
            ASSERT_TRUE(BitBlt(mask.hdc(), shape.left, 0, shape.count, height, source.hdc(),
                               shape.from, 0, SRCCOPY));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    bool inside = x >= shape.left && x < shape.left + shape.count;
                    uint32_t pixel = inside ? source.at(shape.from + x - shape.left, y) : 0;
                    uint32_t colour = layout == Layout::Rgb555 ? pixel & 0x7FFF : pixel;
                    bool expected = inside ? colour == key : (x + y) % 2 == 0;
                    EXPECT_EQ(mask.bit(x, y), expected) << "left " << shape.left << " count "
                                                        << shape.count << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Pixels, MonochromeToColourTakesTheTargetsTextAndBackground) {
    TestDevice device;
    MonoCanvas mask(4, 1);
    mask.setBit(1, 0, true);
    mask.setBit(3, 0, true);
    SetTextColor(mask.hdc(), RGB(9, 9, 9)); // the source's colours play no part here
    SetBkColor(mask.hdc(), RGB(9, 9, 9));
    for (Layout layout : {Layout::Rgb565, Layout::Rgb555, Layout::Argb32}) {
        Canvas target(4, 1, layout);
        SetTextColor(target.hdc(), RGB(255, 0, 0));
        SetBkColor(target.hdc(), RGB(0, 0, 255));
        ASSERT_TRUE(BitBlt(target.hdc(), 0, 0, 4, 1, mask.hdc(), 0, 0, SRCCOPY));
        for (int x = 0; x < 4; ++x) {
            COLORREF expected = x % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
            EXPECT_EQ(target.at(x, 0), stored(layout, expected)) << nameOf(layout) << " " << x;
        }
    }
    // Between two monochrome bitmaps the bits go unchanged, whatever the colours.
    MonoCanvas copy(4, 1);
    SetTextColor(copy.hdc(), RGB(255, 255, 255));
    SetBkColor(copy.hdc(), RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(copy.hdc(), 0, 0, 4, 1, mask.hdc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(copy.bit(x, 0), x % 2 == 1) << x;
    }
}

TEST(Pixels, MonochromeTargetsTakeTheNearerOfBlackAndWhite) {
    TestDevice device;
    MonoCanvas mono(8, 1);
    struct Case {
        COLORREF color;
        bool white;
    } cases[] = {{RGB(255, 255, 255), true},  {RGB(0, 0, 0), false},    {RGB(128, 128, 127), true},
                 {RGB(127, 128, 127), false}, {RGB(255, 255, 0), true}, {RGB(255, 0, 0), false}};
    for (const Case& c : cases) {
        COLORREF given = SetPixel(mono.hdc(), 0, 0, c.color);
        EXPECT_EQ(given, c.white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << std::hex << c.color;
        EXPECT_EQ(mono.bit(0, 0), c.white) << std::hex << c.color;
    }
}
