/*
 * Builds the shared label fonts and hands them out by type number. The MyLabel constructor runs
 * createLabelFonts, if need be, before it asks for a font.
 */
#include "widgets/LabelFonts.h"

#include "shell/ToolkitState.h"
#include "widgets/SkinImage.h"

namespace {
constexpr int largePointSize = 10;
constexpr int smallPointSize = 9;
constexpr int pointsPerInch = 72;
constexpr int largeFontType = 1;
constexpr int italicFontType = 2;
} // namespace

void createLabelFonts() {
    HDC hdc = toolkit.backBuffer != nullptr ? toolkit.backBuffer->hdc : nullptr;
    LOGFONTW font = selectedFontDescription(hdc);
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
    font.lfOutPrecision = OUT_RASTER_PRECIS;
    font.lfCharSet = DEFAULT_CHARSET;
    int pixelsPerInch = GetDeviceCaps(hdc, LOGPIXELSY);
    // A negative lfHeight asks for character height rather than cell height. At 96 pixels per
    // inch, 10 points give -960 / 72 = -13 and 9 points give -12.
    font.lfHeight = pixelsPerInch * -largePointSize / pointsPerInch;
    toolkit.labelFontLarge = CreateFontIndirectW(&font);
    font.lfHeight = pixelsPerInch * -smallPointSize / pointsPerInch;
    toolkit.labelFontSmall = CreateFontIndirectW(&font);
    // lfHeight still holds the small size, so the italic font is small too.
    font.lfItalic = 1;
    toolkit.labelFontItalic = CreateFontIndirectW(&font);
}

HFONT labelFont(int fontType) {
    switch (fontType) {
    case largeFontType:
        return toolkit.labelFontLarge;
    case italicFontType:
        return toolkit.labelFontItalic;
    default:
        return toolkit.labelFontSmall;
    }
}
