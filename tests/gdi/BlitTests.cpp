// BitBlt, PatBlt, FillRect and MaskBlt: raster operations, clipping at bitmap edges and at a
// screen DC's area, and refused arguments.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <random>
#include <sstream>

using wince::test::TestDevice;

namespace {

bool inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Checks every pixel: `changed` where the rectangle says, `kept` elsewhere.
void expectOnly(const Canvas& canvas, const RECT& rect, uint32_t changed, uint32_t kept,
                const char* what) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            ASSERT_EQ(canvas.at(x, y), inside(rect, x, y) ? changed : kept)
                << what << " at " << x << "," << y;
        }
    }
}

} // namespace

TEST(Blit, RasterOperationsCombinePatternSourceAndTargetBits) {
    TestDevice device;
    const uint16_t s = 0xF0F0, d = 0xCCCC, p = rgb565(0x15, 0x2A, 0x0A); // brush 0xAD4A
    struct Case {
        DWORD rop;
        const char* name;
        uint16_t expected;
    } cases[] = {
        {SRCCOPY, "SRCCOPY", s},
        {SRCAND, "SRCAND", uint16_t(s & d)},
        {SRCPAINT, "SRCPAINT", uint16_t(s | d)},
        {SRCINVERT, "SRCINVERT", uint16_t(s ^ d)},
        {SRCERASE, "SRCERASE", uint16_t(s & ~d)},
        {NOTSRCCOPY, "NOTSRCCOPY", uint16_t(~s)},
        {NOTSRCERASE, "NOTSRCERASE", uint16_t(~(s | d))},
        {MERGECOPY, "MERGECOPY", uint16_t(p & s)},
        {MERGEPAINT, "MERGEPAINT", uint16_t(~s | d)},
        {DSTINVERT, "DSTINVERT", uint16_t(~d)},
        {BLACKNESS, "BLACKNESS", 0x0000},
        {WHITENESS, "WHITENESS", 0xFFFF},
        {PATCOPY, "PATCOPY", p},
        {PATINVERT, "PATINVERT", uint16_t(p ^ d)},
        {PATPAINT, "PATPAINT", uint16_t(p | ~s | d)},
    };
    Canvas source(4, 4, Layout::Rgb565);
    source.fill(s);
    HBRUSH brush = CreateSolidBrush(RGB(0xA8, 0xA8, 0x50));
    for (const Case& c : cases) {
        Canvas target(4, 4, Layout::Rgb565);
        target.fill(d);
        HGDIOBJ original = SelectObject(target.hdc(), brush);
        ASSERT_TRUE(BitBlt(target.hdc(), 1, 1, 2, 2, source.hdc(), 0, 0, c.rop)) << c.name;
        expectOnly(target, {1, 1, 3, 3}, c.expected, d, c.name);
        SelectObject(target.hdc(), original);
    }
    DeleteObject(brush);
}

TEST(Blit, OperationsKeepEachFormatsPixelsWhole) {
    TestDevice device;
    // 5-5-5 has no top bit to set, and an operation computes every bit of a 32-bit pixel.
    Canvas narrow(2, 1, Layout::Rgb555), wide(2, 1, Layout::Argb32);
    ASSERT_TRUE(PatBlt(narrow.hdc(), 0, 0, 2, 1, WHITENESS));
    EXPECT_EQ(narrow.at(0, 0), 0x7FFFu);
    wide.fill(0x00123456);
    ASSERT_TRUE(PatBlt(wide.hdc(), 0, 0, 1, 1, DSTINVERT));
    EXPECT_EQ(wide.at(0, 0), 0xFFEDCBA9u);
    ASSERT_TRUE(PatBlt(wide.hdc(), 1, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(wide.at(1, 0), 0u);
    // A plain copy between 32-bit bitmaps keeps the alpha byte.
    Canvas copy(2, 1, Layout::Argb32);
    wide.set(0, 0, 0x80402010);
    ASSERT_TRUE(BitBlt(copy.hdc(), 0, 0, 1, 1, wide.hdc(), 0, 0, SRCCOPY));
    EXPECT_EQ(copy.at(0, 0), 0x80402010u);
}

TEST(Blit, MonochromeTargetsCombineBits) {
    TestDevice device;
    MonoCanvas target(8, 1), source(8, 1);
    for (int x = 0; x < 8; ++x) {
        target.setBit(x, 0, x & 1);
        source.setBit(x, 0, x & 2);
    }
    ASSERT_TRUE(BitBlt(target.hdc(), 0, 0, 8, 1, source.hdc(), 0, 0, SRCINVERT));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(target.bit(x, 0), bool(x & 1) != bool(x & 2)) << x;
    }
}

TEST(Blit, FillRectPartlyOutsideABitmapFillsOnlyItsInside) {
    TestDevice device;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    struct Case {
        RECT rect;
        RECT filled;
    } cases[] = {
        {{-5, -5, 3, 3}, {0, 0, 3, 3}},         {{6, 5, 20, 20}, {6, 5, 8, 8}},
        {{-1, 2, 9, 4}, {0, 2, 8, 4}},          {{2, 2, 2, 6}, {0, 0, 0, 0}},
        {{5, 5, 3, 3}, {0, 0, 0, 0}},           {{8, 0, 12, 8}, {0, 0, 0, 0}},
        {{-100, -100, 100, 100}, {0, 0, 8, 8}},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8, Layout::Rgb565);
        canvas.fill(0x0841);
        EXPECT_NE(FillRect(canvas.hdc(), &c.rect, red), 0);
        std::ostringstream what;
        what << "FillRect " << c.rect;
        expectOnly(canvas, c.filled, 0xF800, 0x0841, what.str().c_str());
    }
    // A hollow brush paints nothing.
    Canvas canvas(8, 8, Layout::Rgb565);
    RECT all{0, 0, 8, 8};
    EXPECT_NE(FillRect(canvas.hdc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    expectOnly(canvas, {}, 0, 0, "hollow brush");
    EXPECT_EQ(FillRect(canvas.hdc(), nullptr, red), 0);
    EXPECT_EQ(FillRect(canvas.hdc(), &all, reinterpret_cast<HBRUSH>(canvas.hdc())), 0);
    DeleteObject(red);
}

TEST(Blit, TransfersClipAtBothBitmapsEdges) {
    TestDevice device;
    Canvas source(6, 6, Layout::Rgb565);
    source.fill(0xFFFF);
    struct Case {
        int x, y, width, height, sourceX, sourceY;
        RECT changed;
    } cases[] = {
        {0, 0, 6, 6, 0, 0, {0, 0, 6, 6}},   {4, 4, 6, 6, 0, 0, {4, 4, 8, 8}}, // runs off the target
        {-2, -3, 6, 6, 0, 0, {0, 0, 4, 3}}, // starts before the target
        {0, 0, 6, 6, 3, 2, {0, 0, 3, 4}},   // runs off the source: the rest stays
        {2, 2, 4, 4, -1, -2, {3, 4, 6, 6}}, // starts before the source
        {0, 0, 4, 4, 6, 0, {0, 0, 0, 0}},   // wholly outside the source
        {9, 0, 4, 4, 0, 0, {0, 0, 0, 0}},   // wholly outside the target
    };
    for (const Case& c : cases) {
        Canvas target(8, 8, Layout::Rgb565);
        ASSERT_TRUE(BitBlt(target.hdc(), c.x, c.y, c.width, c.height, source.hdc(), c.sourceX,
                           c.sourceY, SRCCOPY));
        std::ostringstream what;
        what << "blit to " << c.x << "," << c.y << " from " << c.sourceX << "," << c.sourceY;
        expectOnly(target, c.changed, 0xFFFF, 0, what.str().c_str());
    }
}

TEST(Blit, OverlappingCopyWithinOneBitmapMovesThePixelsIntact) {
    TestDevice device;
    for (int dy : {-1, 1}) {
        Canvas canvas(4, 6, Layout::Rgb565);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 4; ++x) {
                canvas.set(x, y, uint32_t(y * 4 + x));
            }
        }
        // Scroll rows 1..4 by one row up or down.
        ASSERT_TRUE(BitBlt(canvas.hdc(), 0, 1 + dy, 4, 4, canvas.hdc(), 0, 1, SRCCOPY));
        for (int y = 1 + dy; y < 5 + dy; ++y) {
            for (int x = 0; x < 4; ++x) {
                ASSERT_EQ(canvas.at(x, y), uint32_t((y - dy) * 4 + x))
                    << dy << ": " << x << "," << y;
            }
        }
    }
}

TEST(Blit, ScreenDCDrawsInsideItsAreaOfTheCurrentFramebuffer) {
    wince::test::TestDeviceOptions options;
    options.width = 240;
    options.height = 320;
    options.home = [](int, int) { return 0x000000u; };
    TestDevice device(options);
    HDC hdc = wince::gdi::createScreenDC(nullptr, {100, 200, 140, 300});
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT everything{-1000, -1000, 1000, 1000};
    FillRect(hdc, &everything, white);
    auto insideArea = [](int x, int y) { return x >= 100 && x < 140 && y >= 200 && y < 300; };
    for (int y = 0; y < 320; y += 3) {
        for (int x = 0; x < 240; x += 3) {
            ASSERT_EQ(device.pixel565(x, y), insideArea(x, y) ? 0xFFFF : 0x0000) << x << "," << y;
        }
    }
    // After a turn the framebuffer is new and narrower; the area is clipped to it.
    device.device().rotate();
    FillRect(hdc, &everything, white);
    EXPECT_EQ(device.pixel565(100, 200), 0xFFFF);
    EXPECT_EQ(device.pixel565(139, 239), 0xFFFF);
    EXPECT_EQ(device.pixel565(99, 200), 0x0000);
    EXPECT_EQ(GetPixel(hdc, 0, 40), CLR_INVALID); // row 240 no longer exists
    // What the screen shows can be copied out, as a snapshot is taken.
    Canvas snapshot(40, 50, Layout::Rgb565);
    snapshot.fill(0x1234);
    ASSERT_TRUE(BitBlt(snapshot.hdc(), 0, 0, 40, 50, hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(snapshot.at(0, 0), 0xFFFFu);
    EXPECT_EQ(snapshot.at(39, 39), 0xFFFFu);
    EXPECT_EQ(snapshot.at(39, 40),
              0x1234u); // below the new bottom edge: the snapshot keeps its own
    wince::gdi::releaseScreenDC(hdc);
}

TEST(Blit, MaskKeepsTheTargetWhereItsBitIsOne) {
    TestDevice device;
    Canvas source(6, 4, Layout::Rgb565), target(6, 4, Layout::Rgb565);
    source.fill(0xF800);
    target.fill(0x001F);
    MonoCanvas mask(8, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            mask.setBit(x, y, (x + y) % 2);
        }
    }
    // The mask is read from (1, 2): target pixel (x, y) of the rectangle at (1, 1) uses mask
    // bit (x, y + 1).
    ASSERT_TRUE(MaskBlt(target.hdc(), 1, 1, 4, 3, source.hdc(), 0, 0, mask.bitmap(), 1, 2,
                        MAKEROP4(0x00AA0029, SRCCOPY)));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool inRect = x >= 1 && x < 5 && y >= 1 && y < 4;
            bool maskBit = inRect && (x + y + 1) % 2;
            ASSERT_EQ(target.at(x, y), !inRect || maskBit ? 0x001Fu : 0xF800u) << x << "," << y;
        }
    }
    EXPECT_EQ(MAKEROP4(0x00AA0029, SRCCOPY), 0xCCAA0029u);
}

// Each pixel takes the operation its mask bit chooses. The cases reach the mask at bit offsets
// across its bytes and through whole bytes of one value, read the source in place, through a
// conversion and from an overlapping part of the target itself, and keep a 32-bit source's
// alpha byte whole.
TEST(Blit, MaskBltAppliesTheOperationEachMaskBitChooses) {
    TestDevice device;
    const int width = 29, height = 5;
    const int x = 2, y = 1, maskX = 5, maskY = 2;
    // The rectangle reads mask columns 5 to 33: a few bits, a whole byte (columns 8 to 15) of
    // ones on even rows and zeros on odd ones, two bytes of bits that change, a few bits.
    MonoCanvas mask(40, 8);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 40; ++column) {
            bool wholeByte = column >= 8 && column < 16;
            mask.setBit(column, row, wholeByte ? row % 2 == 0 : (column * 7 + row * 3) % 5 < 2);
        }
    }
    struct Case {
        const char* what;
        Layout target, source;
        DWORD rop4;
        bool sourceIsTarget;
    } cases[] = {
        {"keep where 1, copy where 0", Layout::Rgb565, Layout::Rgb565, 0xCCAA0029, false},
        {"copy where 1, keep where 0", Layout::Rgb565, Layout::Rgb565, 0xAACC0029, false},
        {"32-bit pixels whole", Layout::Argb32, Layout::Argb32, 0xCCAA0029, false},
        {"converted source", Layout::Rgb565, Layout::Rgb555, 0xCCAA0029, false},
        {"overlapping source", Layout::Rgb565, Layout::Rgb565, 0xCCAA0029, true},
        {"inverting foreground", Layout::Rgb565, Layout::Rgb565, MAKEROP4(SRCINVERT, SRCCOPY),
         false},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        Canvas target(width + 4, height + 2, c.target), source(width + 3, height + 1, c.source);
        Canvas before(width + 4, height + 2, c.target);
        for (Canvas* canvas : {&target, &source}) {
            for (int row = 0; row < canvas->height(); ++row) {
                for (int column = 0; column < canvas->width(); ++column) {
                    canvas->set(column, row, random());
                }
            }
        }
        BitBlt(before.hdc(), 0, 0, width + 4, height + 2, target.hdc(), 0, 0, SRCCOPY);
        // The source's pixel (1, 1) feeds the rectangle's corner.
        const Canvas& from = c.sourceIsTarget ? before : source;
        ASSERT_TRUE(MaskBlt(target.hdc(), x, y, width, height,
                            c.sourceIsTarget ? target.hdc() : source.hdc(), 1, 1, mask.bitmap(),
                            maskX, maskY, c.rop4))
            << c.what;
        for (int row = 0; row < height + 2; ++row) {
            for (int column = 0; column < width + 4; ++column) {
                uint32_t kept = before.at(column, row);
                uint32_t expected = kept;
                if (inside({x, y, x + width, y + height}, column, row)) {
                    uint32_t s = from.at(column - x + 1, row - y + 1);
                    if (c.source == Layout::Rgb555) {
                        s = rgb565(s >> 10 & 0x1F, (s >> 5 & 0x1F) << 1 | (s >> 9 & 1), s & 0x1F);
                    }
                    bool bit = mask.bit(maskX + column - x, maskY + row - y);
                    uint8_t rop = uint8_t(bit ? c.rop4 >> 16 : c.rop4 >> 24);
                    expected = rop == 0xCC ? s : rop == 0xAA ? kept : uint16_t(s ^ kept);
                }
                ASSERT_EQ(target.at(column, row), expected)
                    << c.what << " at " << column << "," << row;
            }
        }
    }
}

TEST(Blit, MaskBltRefusesMasksThatCannotServe) {
    TestDevice device;
    Canvas source(4, 4, Layout::Rgb565), target(4, 4, Layout::Rgb565);
    HBITMAP colourMask = CreateBitmap(4, 4, 1, 16, nullptr);
    HBITMAP smallMask = CreateBitmap(2, 2, 1, 1, nullptr);
    for (HBITMAP mask : {colourMask, smallMask, reinterpret_cast<HBITMAP>(source.hdc())}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(MaskBlt(target.hdc(), 0, 0, 4, 4, source.hdc(), 0, 0, mask, 0, 0, 0xCCAA0029));
        EXPECT_NE(GetLastError(), 0xdeadbeefu);
    }
    // Without a mask the foreground operation applies everywhere: here, keep the target.
    source.fill(0xFFFF);
    EXPECT_TRUE(MaskBlt(target.hdc(), 0, 0, 4, 4, source.hdc(), 0, 0, nullptr, 0, 0, 0xCCAA0029));
    EXPECT_EQ(target.at(2, 2), 0u);
    DeleteObject(colourMask);
    DeleteObject(smallMask);
}

TEST(Blit, BadArgumentsAreRefusedAndTouchNothing) {
    TestDevice device;
    Canvas canvas(4, 4, Layout::Rgb565);
    HDC hdc = canvas.hdc();
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    struct Case {
        const char* what;
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {"no source", [&] { return BitBlt(hdc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY); },
         ERROR_INVALID_HANDLE},
        {"deleted target", [&] { return BitBlt(deleted, 0, 0, 2, 2, hdc, 0, 0, SRCCOPY); },
         ERROR_INVALID_HANDLE},
        {"negative width", [&] { return BitBlt(hdc, 0, 0, -2, 2, hdc, 0, 0, WHITENESS); },
         ERROR_INVALID_PARAMETER},
        {"PatBlt with a source", [&] { return PatBlt(hdc, 0, 0, 2, 2, SRCCOPY); },
         ERROR_INVALID_PARAMETER},
        {"zero source width", [&] { return StretchBlt(hdc, 0, 0, 2, 2, hdc, 0, 0, 0, 2, SRCCOPY); },
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    expectOnly(canvas, {}, 0, 0, "after refused calls");
    // An operation without a source needs none.
    EXPECT_TRUE(BitBlt(hdc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(canvas.at(0, 0), 0xFFFFu);
}

TEST(Blit, OddWidthScreenTakesConversionsAndBlendsAtAnyColumn) {
    wince::test::TestDeviceOptions options;
    options.width = 241;
    options.height = 20;
    options.home = [](int, int) { return 0x000000u; };
    TestDevice device(options);
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, 241, 20});
    // A 5-5-5 source converts on its way; an odd column and row make every row of the
    // framebuffer start off the 4-byte grid pixman works on.
    Canvas source(5, 3, Layout::Rgb555);
    source.fill(rgb555(31, 0, 31));
    ASSERT_TRUE(BitBlt(screen, 7, 3, 5, 3, source.hdc(), 0, 0, SRCCOPY));
    Canvas half(5, 3, Layout::Rgb555);
    half.fill(rgb555(0, 31, 0));
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(screen, 237, 11, 5, 3, half.hdc(), 0, 0, 5, 3, blend));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 241; ++x) {
            uint16_t expected = 0;
            if (x >= 7 && x < 12 && y >= 3 && y < 6) {
                expected = rgb565(31, 0, 31);
            } else if (x >= 237 && y >= 11 && y < 14) {
                expected = rgb565(0, 32, 0); // 255 x 128 / 255 of green over black
            }
            ASSERT_EQ(device.pixel565(x, y), expected) << x << "," << y;
        }
    }
    wince::gdi::releaseScreenDC(screen);
}
