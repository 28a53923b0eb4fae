// The MyItem skin strips shared through ToolkitState: which strip a style and state use, and
// which of its frames.
#pragma once

#include "display/Surface.h"
#include "shell/WideString.h"

#include <memory>

struct ItemStrip {
    Surface*& image;
    int32_t& frameWidth;
    int32_t& height;
    const std::unique_ptr<WideString>& path;
    int frames;
};

bool isItemStyle(int style);
// The style's main strip, or its third-state strip (check box and switch only).
ItemStrip itemStrip(int style, bool thirdState);
bool usesThirdStateStrip(int style, int state);
// A focused button in its normal state shows its strip's focused frame (frame 3).
int itemFrame(int style, int state, bool focused);
// Loads the strips of the style that are not loaded yet.
void loadItemStrips(int style);
