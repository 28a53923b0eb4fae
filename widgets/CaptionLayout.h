// How captions are set into the room they have. Every decision on how a caption is sized and
// broken into lines is made here.
#pragma once

#include "shell/WideString.h"

#include <windows.h>

#include <functional>
#include <vector>

// The size one line of text takes at a font height in pixels.
using LineMeasure = std::function<SIZE(const WideString& line, int fontHeight)>;

// The one size a set of captions is shown in, so that they look alike, in this order of
// preference: the largest from fullHeight down to four fifths of it at which every caption fits
// on one line; else the largest at which every caption fits on one or two lines; else that
// smallest size, where the captions that still do not fit are cut short.
int captionHeight(const std::vector<WideString>& captions, SIZE room, int fullHeight,
                  const LineMeasure& measure);

struct CaptionSetting {
    std::vector<WideString> lines; // one or two, each shown centred
    SIZE size = {};                // the widest line, and the height of all the lines
};

// A caption at a size: on one line when it fits, else on two lines split where the wider of
// them is narrowest, else cut short with an ellipsis, on its second line when two lines are not
// too high for the room. It exceeds the room only where not even an ellipsis fits.
CaptionSetting setCaption(const WideString& text, SIZE room, int height,
                          const LineMeasure& measure);
