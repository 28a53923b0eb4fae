// GDI calls held against their documentation: mirrored stretches, AlphaBlend without a source,
// the DIB-bits calls and the device's capabilities.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"
#include "tests/support/Conformance.h"

#include <string>

using conformance::Case;
using wince::test::TestDevice;

namespace {

// A row of four pixels 1, 2, 3, 4 (as 5-6-5 values) above a row of 5, 6, 7, 8.
void numbered(Canvas& canvas) {
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            canvas.set(x, y, uint32_t(1 + x + 4 * y));
        }
    }
}

std::string rowsOf(const Canvas& canvas) {
    std::string text;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            text += std::to_string(canvas.at(x, y));
        }
        text += y + 1 < canvas.height() ? "/" : "";
    }
    return text;
}

} // namespace

// Windows CE 5 documents mirroring for extents of different signs, as the desktop does; the CE
// references of its first versions said it did not mirror. A rectangle with a negative extent
// runs from its origin backwards.
TEST(StretchMirroring, ExtentsOfDifferentSignsMirror) {
    TestDevice device;
    Canvas source(4, 2, Layout::Rgb565);
    numbered(source);
    struct Row {
        const char* what;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
        const char* rows;
    } rows[] = {
        {"plain", 0, 0, 4, 2, 0, 0, 4, 2, "1234/5678"},
        {"source runs left", 0, 0, 4, 2, 4, 0, -4, 2, "4321/8765"},
        {"target runs left", 4, 0, -4, 2, 0, 0, 4, 2, "4321/8765"},
        {"both run left: no mirror", 4, 0, -4, 2, 4, 0, -4, 2, "1234/5678"},
        {"upside down", 0, 2, 4, -2, 0, 0, 4, 2, "5678/1234"},
        {"both sides", 0, 0, 4, 2, 4, 2, -4, -2, "8765/4321"},
        {"mirrored and doubled", 0, 0, 4, 2, 2, 0, -2, 1, "2211/2211"},
        {"mirrored, clipped by the target", 2, 0, 4, 2, 4, 0, -4, 2, "0043/0087"},
        {"mirrored, the source partly outside", 0, 0, 4, 2, 6, 0, -4, 2, "0043/0087"},
    };
    for (const Row& row : rows) {
        Canvas target(4, 2, Layout::Rgb565);
        ASSERT_TRUE(StretchBlt(target.hdc(), row.x, row.y, row.width, row.height, source.hdc(),
                               row.sourceX, row.sourceY, row.sourceWidth, row.sourceHeight,
                               SRCCOPY))
            << row.what;
        EXPECT_EQ(rowsOf(target), row.rows) << row.what;
    }
    Canvas target(4, 2, Layout::Rgb565);
    target.fill(0xFFFF);
    ASSERT_TRUE(StretchBlt(target.hdc(), 4, 0, -4, 1, source.hdc(), 0, 0, 4, 1, SRCINVERT));
    EXPECT_EQ(target.at(0, 0), 0xFFFFu ^ 4) << "a mirrored raster operation";
    EXPECT_EQ(target.at(0, 1), 0xFFFFu) << "outside the target rectangle";
}

TEST(AlphaBlendArguments, NoSourceFailsAndLeavesTheLastError) {
    TestDevice device;
    Canvas target(2, 2, Layout::Rgb565);
    target.fill(0x1234);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    Case cases[] = {
        {CALL(AlphaBlend(target.hdc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, blend)), FALSE,
         conformance::untouched},
        {CALL(target.at(0, 0)), 0x1234},
        {CALL(AlphaBlend(target.hdc(), 0, 0, 2, 2, HDC(uintptr_t(0x4321)), 0, 0, 2, 2, blend)),
         FALSE, ERROR_INVALID_HANDLE},
    };
    conformance::checkAll(cases);
}

// A bottom-up DIB of 2x4 pixels, 24 bits: its rows from the bottom up hold 1, 2, 3, 4 in red.
struct BottomUpDib {
    BITMAPINFO info{{sizeof(BITMAPINFOHEADER), 2, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
    uint8_t bits[4][8] = {}; // rows of 6 bytes padded to 8, the bottom row first

    BottomUpDib() {
        for (int row = 0; row < 4; ++row) {
            bits[row][2] = bits[row][5] = uint8_t(row + 1);
        }
    }
};

TEST(DibBits, SourceRowsCountFromTheBottomOfABottomUpDib) {
    TestDevice device;
    BottomUpDib dib;
    Canvas target(2, 4, Layout::Argb32);
    auto redAt = [&](int y) { return (target.at(0, y) >> 16) & 0xFF; };
    Case cases[] = {
        // The source rectangle starts one row above the bottom: rows 2 and 3 from the bottom.
        {CALL(SetDIBitsToDevice(target.hdc(), 0, 0, 2, 2, 0, 1, 0, 4, dib.bits, &dib.info,
                                DIB_RGB_COLORS)),
         4},
        {CALL(redAt(0)), 3},
        {CALL(redAt(1)), 2},
        {CALL(redAt(2)), 0},
        // Only lines 2 and 3 from the bottom are given; the rows outside them stay as they were.
        {CALL((target.fill(0), SetDIBitsToDevice(target.hdc(), 0, 0, 2, 4, 0, 0, 2, 2, dib.bits,
                                                 &dib.info, DIB_RGB_COLORS))),
         2},
        {CALL(redAt(0)), 2},
        {CALL(redAt(1)), 1},
        {CALL(redAt(2)), 0},
        {CALL(StretchDIBits(target.hdc(), 0, 0, 2, 4, 0, 0, 2, 2, dib.bits, &dib.info,
                            DIB_RGB_COLORS, SRCCOPY)),
         2},
        {CALL(redAt(0)), 2},
        {CALL(redAt(1)), 2},
        {CALL(redAt(3)), 1},
        {CALL(StretchDIBits(target.hdc(), 0, 0, 2, 4, 0, 0, 2, 4, nullptr, &dib.info,
                            DIB_RGB_COLORS, SRCCOPY)),
         0, ERROR_INVALID_PARAMETER},
        {CALL(StretchDIBits(target.hdc(), 0, 0, 2, 4, 0, 0, 2, 4, dib.bits, nullptr, DIB_RGB_COLORS,
                            SRCCOPY)),
         0, ERROR_INVALID_PARAMETER},
    };
    conformance::checkAll(cases);
}

TEST(DeviceCaps, EveryIndexWindowsCEDocumentsHasAnAnswer) {
    TestDevice device; // VGA: 480x640 at 192 DPI, 16 bits
    HDC screen = CreateCompatibleDC(nullptr);
    Case cases[] = {
        {CALL(GetDeviceCaps(screen, TECHNOLOGY)), DT_RASDISPLAY},
        {CALL(GetDeviceCaps(screen, HORZRES)), 480},
        {CALL(GetDeviceCaps(screen, VERTRES)), 640},
        {CALL(GetDeviceCaps(screen, HORZSIZE)), 64},
        {CALL(GetDeviceCaps(screen, VERTSIZE)), 85},
        {CALL(GetDeviceCaps(screen, BITSPIXEL)), 16},
        {CALL(GetDeviceCaps(screen, PLANES)), 1},
        {CALL(GetDeviceCaps(screen, NUMCOLORS)), -1},
        {CALL(GetDeviceCaps(screen, ASPECTX)), 36},
        {CALL(GetDeviceCaps(screen, ASPECTY)), 36},
        {CALL(GetDeviceCaps(screen, ASPECTXY)), 51},
        {CALL(GetDeviceCaps(screen, LOGPIXELSX)), 192},
        {CALL(GetDeviceCaps(screen, LOGPIXELSY)), 192},
        {CALL(GetDeviceCaps(screen, RASTERCAPS) &
              (RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_STRETCHDIB | RC_PALETTE)),
         RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_STRETCHDIB},
        {CALL(GetDeviceCaps(screen, CLIPCAPS)), 1},
        {CALL(GetDeviceCaps(screen, SIZEPALETTE)), 0},
        {CALL(GetDeviceCaps(screen, SHADEBLENDCAPS) & SB_PIXEL_ALPHA), SB_PIXEL_ALPHA},
        {CALL(GetDeviceCaps(screen, CURVECAPS)), CC_NONE},
        {CALL(GetDeviceCaps(HDC(uintptr_t(0x4321)), HORZRES)), 0, ERROR_INVALID_HANDLE},
    };
    conformance::checkAll(cases);
    DeleteDC(screen);
}
