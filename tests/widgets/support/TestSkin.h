// A skin of known colours for the toolkit's tests: every piece of every strip is one flat colour,
// so that a pixel of the screen tells which piece was drawn there.
#pragma once

#include "platform/device/TestDevice.h"

#include <cstdint>
#include <string>

namespace toolkit_test {

// The folder setUpResources finds beside the test device's program.
inline constexpr char16_t resourceFolder[] = u"\\Program Files\\Test\\resources\\VGA\\";

struct SkinColours {
    uint32_t titleBar = 0x4060A0;
    // Track frames: left cap, the middle column stretched between the caps, right cap.
    uint32_t emptyCap = 0xC03000;
    uint32_t emptyMiddle = 0x90A000;
    uint32_t emptyRightCap = 0x603090;
    uint32_t filledCap = 0x00C040;
    uint32_t filledMiddle = 0x00E0E0;
    uint32_t filledRightCap = 0x20A060;
    uint32_t disabledTrack = 0x808000;
    uint32_t knob = 0x2000F0;
    uint32_t knobDisabled = 0xF000F0;
    // MyItem frames 0, 1, 2, ... of the check box and button strips.
    uint32_t itemFrames[7] = {0xE08000, 0x0080E0, 0x808080, 0x40E040, 0xE04040, 0x4040E0, 0xE0E040};
};

struct SkinGeometry {
    int titleBarWidth = 480;
    int titleBarHeight = 40;
    int trackFrameWidth = 120;
    int trackHeight = 60;
    int knobFrameWidth = 60;
    int knobHeight = 60;
    // Columns at each side of a knob frame that are fully transparent.
    int knobClearBorder = 10;
    int itemFrameWidth = 80;
    int itemHeight = 50;
};

inline const SkinColours skinColours;
inline const SkinGeometry skinGeometry;

// Writes the 21 skin files into the device's resource folder.
void writeTestSkin(wince::test::TestDevice& device);

// A 0xRRGGBB colour as the 5-6-5 screen stores it.
uint16_t screenPixel(uint32_t rgb);

} // namespace toolkit_test
