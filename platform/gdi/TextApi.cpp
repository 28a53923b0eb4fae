// Fonts and text: CreateFontIndirectW, GetTextExtentPoint32W and DrawTextW, shaped by HarfBuzz
// line by line in the order the bidirectional algorithm gives, anti-aliased through FreeType and
// blended in the text colour; AddFontResourceW.
#include "DeviceContext.h"
#include "FaceLibrary.h"
#include "Font.h"
#include "Geometry.h"
#include "Raster.h"
#include "Shaping.h"
#include "SizedFace.h"
#include "TextLayout.h"
#include "platform/base/Unicode.h"

#include "platform/kernel/Trace.h"

#include <windows.h>

#include <algorithm>

using namespace wince::gdi;

namespace {

int floorHalf(int value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The face of the DC's font; null, with an error, when no font file can be read.
SizedFace* faceOf(DeviceContext& dc) {
    auto* font = dynamic_cast<Font*>(findObject(dc.selected(OBJ_FONT)));
    SizedFace* face = font ? font->face() : nullptr;
    if (!face) {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return face;
}

struct Pen {
    const DrawTarget& pixels;
    RECT clip;
    const DeviceContext& dc;
    SizedFace& face;
    bool rightToLeft;
};

bool isUnderlined(const LaidOutText& laid, size_t character) {
    return std::find(laid.underlined.begin(), laid.underlined.end(), character) !=
           laid.underlined.end();
}

ShapedLine shape(SizedFace& face, const std::u32string& characters, const TextLine& line,
                 bool rightToLeft) {
    std::u32string_view view(characters);
    return shapeLine(face, view.substr(line.begin, line.end - line.begin), rightToLeft);
}

// One line with its top-left corner at (x, y), in buffer coordinates.
void drawLine(const Pen& pen, const LaidOutText& laid, const TextLine& line, int x, int y) {
    const PixelBuffer& buffer = pen.pixels.buffer;
    if (pen.dc.backgroundMode == OPAQUE) {
        RECT box = intersection({x, y, x + line.width, y + pen.face.height()}, pen.clip);
        if (!isEmpty(box)) {
            raster::fill(buffer, box, raster::pixelOf(buffer, pen.dc.backgroundColor));
        }
    }
    int baseline = y + pen.face.ascent();
    for (const PlacedGlyph& placed :
         shape(pen.face, laid.characters, line, pen.rightToLeft).glyphs) {
        const Glyph& glyph = pen.face.glyph(placed.index);
        raster::blendCoverage(buffer, pen.clip, x + placed.x + glyph.left,
                              baseline - placed.y - glyph.top, glyph.coverage.data(), glyph.width,
                              glyph.height, glyph.stride, pen.dc.textColor);
        if (isUnderlined(laid, line.begin + placed.character)) {
            int left = x + placed.x;
            RECT underline =
                intersection({left, baseline + 1, left + placed.advance, baseline + 2}, pen.clip);
            if (!isEmpty(underline)) {
                raster::fill(buffer, underline, raster::pixelOf(buffer, pen.dc.textColor));
            }
        }
    }
}

int lineLeft(const RECT& rect, const TextLine& line, UINT format) {
    if (format & DT_CENTER) {
        return rect.left + floorHalf(rectWidth(rect) - line.width);
    }
    if (format & DT_RIGHT) {
        return rect.right - line.width;
    }
    return rect.left;
}

// Vertical placement applies to a single line only, as on Windows.
int textTop(const RECT& rect, int height, UINT format) {
    if (!(format & DT_SINGLELINE)) {
        return rect.top;
    }
    if (format & DT_VCENTER) {
        return rect.top + floorHalf(rectHeight(rect) - height);
    }
    if (format & DT_BOTTOM) {
        return rect.bottom - height;
    }
    return rect.top;
}

// Draws laid-out text in its rectangle and returns DrawTextW's result.
int drawLines(const DeviceContext& dc, SizedFace& face, const LaidOutText& laid, const RECT& rect,
              UINT format) {
    auto pixels = dc.target();
    if (!pixels) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    RECT area = pixels->toBuffer(rect);
    RECT clip = format & DT_NOCLIP ? pixels->clip : intersection(area, pixels->clip);
    Pen pen{*pixels, clip, dc, face, (format & DT_RTLREADING) != 0};
    int height = int(laid.lines.size()) * face.height();
    int top = textTop(area, height, format);
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const TextLine& line = laid.lines[i];
        drawLine(pen, laid, line, lineLeft(area, line, format), top + int(i) * face.height());
    }
    bool placed = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    return placed ? top - area.top + height : height;
}

// One font for a TrueType or OpenType file (of a collection, its first face), none for
// anything else.
int fontsIn(const std::u16string& path) {
    FontFileReader reader(path);
    auto read = [&](uint32_t offset, uint32_t count, uint8_t* into) {
        return reader.read(offset, into, count) == count;
    };
    return reader.isOpen() && readFaceTraits(read, reader.size()) ? 1 : 0;
}

// A device reads the fonts of \Windows when it starts, and others only through this call. The
// layer reads \Windows at every lookup, so what this adds is a file from elsewhere, for the rest
// of the process. Raster fonts are not supported.
int addFontResource(LPCWSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string path(wince::wideView(fileName));
    DWORD attributes = GetFileAttributesW(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return 0; // the reason is the file system's
    }
    std::lock_guard guard(textLock());
    int added = attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : fontsIn(path);
    if (added == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    addFontFile(path);
    return added;
}

HFONT createFontIndirect(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(makeObject<Font>(*font)->handle());
}

BOOL getTextExtentPoint32(HDC hdc, LPCWSTR text, int length, LPSIZE size) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return FALSE;
    }
    if (length < 0 || (!text && length > 0) || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(textLock());
    SizedFace* face = faceOf(*dc);
    if (!face) {
        return FALSE;
    }
    int width = shapeLine(*face, decodeUtf16({text, size_t(length)}), false).width;
    *size = {width, face->height()};
    return TRUE;
}

// Returns the height of the text; with DT_VCENTER or DT_BOTTOM, the distance from the
// rectangle's top to the bottom of the text.
int drawText(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    DeviceContext* dc = findDC(hdc);
    if (!dc) {
        return 0;
    }
    if (!text || !rect || length < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view view =
        length == -1 ? wince::wideView(text) : std::u16string_view(text, size_t(length));
    std::lock_guard guard(textLock());
    SizedFace* face = faceOf(*dc);
    if (!face) {
        return 0;
    }
    bool rightToLeft = format & DT_RTLREADING;
    auto measure = [face, rightToLeft](std::u32string_view characters, size_t begin, size_t end) {
        return shapeLine(*face, characters.substr(begin, end - begin), rightToLeft).width;
    };
    LaidOutText laid = layOutText(view, format, rectWidth(*rect), measure);
    int height = int(laid.lines.size()) * face->height();
    if (format & DT_CALCRECT) {
        rect->right = rect->left + laid.widest;
        rect->bottom = rect->top + height;
        return height;
    }
    return drawLines(*dc, *face, laid, *rect, format);
}

} // namespace

extern "C" {

int WINAPI AddFontResourceW(LPCWSTR fileName) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, addFontResource(fileName),
                                fileName);
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, createFontIndirect(font),
                                font);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                getTextExtentPoint32(hdc, text, length, size), hdc,
                                static_cast<const void*>(text), length, size);
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    return wince::trace::traced(
        wince::trace::Channel::gdi, __func__, drawText(hdc, text, length, rect, format), hdc,
        static_cast<const void*>(text), length, static_cast<const RECT*>(rect), format);
}

} // extern "C"
