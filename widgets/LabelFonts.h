// The three fonts all labels share (ToolkitState labelFontLarge, labelFontSmall,
// labelFontItalic), made from the font of the back buffer when the first label is built.
#pragma once

#include <windows.h>

void createLabelFonts();
HFONT labelFont(int fontType);
