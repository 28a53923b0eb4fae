// The direction a text reads in, as the bidirectional algorithm finds a paragraph's: that of its
// first letter with a strong direction. Right-to-left texts are drawn with DT_RTLREADING, so that
// the neutral characters at their ends (an ellipsis, a full stop) go where the text ends.
#pragma once

#include "shell/WideString.h"

#include <windows.h>

// DT_RTLREADING for a text that reads right to left, else 0.
UINT readingOrder(const WideString& text);
