// The dimming rule of the start-up snapshot, and the walk over a DIB's real rows.
#include "TestApplication.h"
#include "TestPage.h"
#include "display/Dimming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace toolkit_test;
using wince::test::blue5;
using wince::test::green6;
using wince::test::red5;

TEST(Dimming, GreyFromGreenAndBlueWithoutRed) {
    struct Case {
        WORD pixel; // 5-5-5
        WORD dimmed;
    };
    const Case cases[] = {
        {0x7FFF, 0x318C}, // white: 62 / 5 = 12 in every channel
        {0x7C00, 0x0000}, // pure red becomes black
        {0x001F, 0x18C6}, // pure blue: 31 / 5 = 6
        {0x03E0, 0x18C6}, // pure green: 31 / 5 = 6
        {0x0004, 0x0000}, // 4 / 5 = 0
        {0x0025, 0x0421}, // green 1 + blue 5 = 6: 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dimmedPixel(c.pixel), c.dimmed) << std::hex << c.pixel;
    }
}

TEST(Dimming, WalksRowsAtTheirStrideAndLeavesThePaddingAlone) {
    // Three pixels a row, padded to four as a 16-bit DIB of odd width is.
    std::vector<WORD> pixels = {0x7FFF, 0x7FFF, 0x7FFF, 0xBEEF, 0x7FFF, 0x7FFF, 0x7FFF, 0xBEEF};
    dimToGrey(pixels.data(), 3, 2, 4 * sizeof(WORD));
    const std::vector<WORD> expected = {0x318C, 0x318C, 0x318C, 0xBEEF,
                                        0x318C, 0x318C, 0x318C, 0xBEEF};
    EXPECT_EQ(pixels, expected);
}

TEST(Dimming, AScreenOfOddWidthIsDimmedRowForRow) {
    wince::test::TestDeviceOptions options;
    options.width = 481;
    options.home = [](int x, int) { return x < 240 ? 0xFFFFFFu : 0xFF0000u; };
    ToolkitRun program(options);
    TestPage page;
    program.script().wait(10);
    program.run([&] { buildTestPage(page); });
    // Had the rows been walked at 481 pixels, the edge between white and red would slant.
    for (int y : {300, 500, 639}) {
        uint16_t left = program.device.pixel565(230, y);
        EXPECT_EQ(red5(left), 12) << "row " << y;
        EXPECT_EQ(green6(left), 24) << "row " << y;
        EXPECT_EQ(blue5(left), 12) << "row " << y;
        EXPECT_EQ(program.device.pixel565(250, y), 0) << "row " << y;
        EXPECT_EQ(program.device.pixel565(480, y), 0) << "row " << y;
    }
}
