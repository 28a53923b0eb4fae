// Blits: BitBlt, StretchBlt, MaskBlt, PatBlt, FillRect and single pixels. These validate, find
// the objects and clip; the raster module moves the pixels.
#include "Bitmap.h"
#include "BlitGeometry.h"
#include "Brush.h"
#include "Geometry.h"
#include "Raster.h"
#include "Stretch.h"
#include "platform/kernel/Trace.h"

#include <windows.h>

using namespace wince::gdi;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

// Takes bits 16-23 of a raster operation code and drops the rest: SRCCOPY, 0x00CC0020, gives 0xCC.
// In the rop4 of maskBlt these bits are the foreground operation.
uint8_t ropIndex(DWORD rop) {
    return uint8_t((rop >> 16) & 0xFF);
}

constexpr uint8_t sourceCopy = 0xCC;

// What one blit works on. The DCs supply colours and brushes, the DrawTargets the pixels. The two
// need not belong together: the stretch helpers swap in staged buffers and keep the DCs. source
// stays null when no source DC was looked up.
struct Operands {
    DeviceContext* target = nullptr;
    DeviceContext* source = nullptr;
    DrawTarget targetPixels;
    DrawTarget sourcePixels;
};

// Finds the DCs and their pixels; the source only when the operation reads it.
bool findOperands(HDC target, HDC source, bool needsSource, Operands& operands) {
    operands.target = findDC(target);
    if (!operands.target || (needsSource && !(operands.source = findDC(source)))) {
        return false;
    }
    auto targetPixels = operands.target->target();
    // Without a source the target's own pixels stand in, so the check below works for both cases.
    auto sourcePixels = needsSource ? operands.source->target() : targetPixels;
    if (!targetPixels || !sourcePixels) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    operands.targetPixels = *targetPixels;
    operands.sourcePixels = *sourcePixels;
    return true;
}

} // namespace

namespace wince::gdi {

// A transfer between the extents as given, which may be negative: each rectangle runs from the
// origin by the extent, and a side whose source and target extents differ in sign is mirrored.
Stretch stretchOf(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight) {
    // Puts the smaller edge first: start 10 with length -4 gives 6 to 10. The direction survives
    // only in the mirror flags, where two negative extents cancel out.
    auto span = [](int start, int length) {
        return length < 0 ? std::pair{start + length, start} : std::pair{start, start + length};
    };
    auto [left, right] = span(x, width);
    auto [top, bottom] = span(y, height);
    auto [sourceLeft, sourceRight] = span(sourceX, sourceWidth);
    auto [sourceTop, sourceBottom] = span(sourceY, sourceHeight);
    return {{left, top, right, bottom},
            {sourceLeft, sourceTop, sourceRight, sourceBottom},
            (width < 0) != (sourceWidth < 0),
            (height < 0) != (sourceHeight < 0)};
}

} // namespace wince::gdi

namespace {

// For the unscaled blits, where a negative extent does not mirror. Stretches that reach bitBlt
// pass, as stretchOf has already ordered their edges.
bool refuseNegative(int width, int height) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    return false;
}

// Gathers the colours for conversions between monochrome and colour pixels. With no source DC, as
// under stretchFromPixels, the rule keeps its default source background.
raster::MonoRule monoRule(const Operands& operands) {
    raster::MonoRule rule;
    if (operands.source) {
        rule.sourceBackground = operands.source->backgroundColor;
    }
    rule.targetText = operands.target->textColor;
    rule.targetBackground = operands.target->backgroundColor;
    return rule;
}

// The pattern of the selected brush as a pixel of the target; nothing for a hollow brush.
std::optional<uint32_t> patternOf(const DeviceContext& dc, HGDIOBJ brushHandle) {
    auto* brush = dynamic_cast<Brush*>(findObject(brushHandle));
    if (!brush || brush->hollow()) {
        return std::nullopt;
    }
    auto pixels = dc.target();
    return pixels ? raster::pixelOf(pixels->buffer, brush->color()) : 0;
}

// The source pixels of a transfer in the target's format, so that a raster operation can
// combine them bit by bit with the target.
raster::OwnedBuffer stageSource(const Operands& operands, const Transfer& transfer) {
    const RECT& rect = transfer.target;
    // Sized to the clipped target rectangle, so pixel (0, 0) of the copy belongs to the
    // rectangle's corner.
    raster::OwnedBuffer staged(rectWidth(rect), rectHeight(rect), operands.targetPixels.buffer);
    raster::copy(staged.view(), staged.view().bounds(), operands.sourcePixels.buffer,
                 transfer.source, monoRule(operands));
    return staged;
}

// The source of a raster operation: read in place when it already is in the target's format
// and apart from the target, else a converted copy.
struct RopSource {
    // Owns the memory that pixels views when a copy was made, so the struct has to outlive the
    // raster call that reads it.
    std::optional<raster::OwnedBuffer> staged;
    PixelBuffer pixels;
    POINT origin{0, 0};
};

RopSource ropSource(const Operands& operands, const Transfer& transfer) {
    const PixelBuffer& target = operands.targetPixels.buffer;
    const PixelBuffer& source = operands.sourcePixels.buffer;
    RopSource result;
    // Reading in place from the target's own buffer could pick up pixels the operation has already
    // written, so a shared start address forces a copy. Two screen DCs share that address wherever
    // their areas lie, so blits between them are staged too.
    if (sameEncoding(source, target) && source.bits != target.bits) {
        result.pixels = source;
        result.origin = transfer.source;
    } else {
        result.staged.emplace(stageSource(operands, transfer));
        result.pixels = result.staged->view();
    }
    return result;
}

// Carries out a transfer that is already clipped and not empty. It uses the buffers in operands
// but not their origins or clips, so stretchWithRop can swap in a staged source by changing the
// buffer alone. The result is true on each path; failures have to be caught earlier.
bool runRop3(const Operands& operands, const Transfer& transfer, uint8_t rop) {
    uint32_t pattern = 0;
    if (raster::ropUsesPattern(rop)) {
        auto brush = patternOf(*operands.target, operands.target->selected(OBJ_BRUSH));
        if (!brush) {
            return true; // a hollow brush paints nothing
        }
        pattern = *brush;
    }
    if (!raster::ropUsesSource(rop)) {
        raster::rop3(operands.targetPixels.buffer, transfer.target, nullptr, {}, pattern, rop);
    } else if (rop == sourceCopy) {
        // copy is given the colour rule and does the conversion itself, so no staging is needed.
        // rop3 gets no such rule and needs a source already in the target's format.
        raster::copy(operands.targetPixels.buffer, transfer.target, operands.sourcePixels.buffer,
                     transfer.source, monoRule(operands));
    } else {
        RopSource from = ropSource(operands, transfer);
        raster::rop3(operands.targetPixels.buffer, transfer.target, &from.pixels, from.origin,
                     pattern, rop);
    }
    return true;
}

// Serves BitBlt and PatBlt, MaskBlt without a mask, and stretches whose operation reads no source.
// The source handle may be null unless the operation reads it. A transfer clipped away entirely
// counts as success.
bool bitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            uint8_t rop) {
    Operands operands;
    bool needsSource = raster::ropUsesSource(rop);
    if (!findOperands(target, source, needsSource, operands) || refuseNegative(width, height)) {
        return false;
    }
    Transfer transfer =
        clipTransfer(operands.targetPixels, {x, y, x + width, y + height},
                     needsSource ? &operands.sourcePixels : nullptr, {sourceX, sourceY});
    return isEmpty(transfer.target) || runRop3(operands, transfer, rop);
}

// Scales the source into transfer.clip, which must not be empty. The whole target rectangle still
// goes to stretch because it fixes the scale; the clip only limits what is written.
bool stretchWithRop(const Operands& operands, const ScaledTransfer& transfer, uint8_t rop) {
    const raster::MonoRule rule = monoRule(operands);
    if (rop == sourceCopy) {
        raster::stretch(operands.targetPixels.buffer, transfer.target, transfer.clip,
                        operands.sourcePixels.buffer, transfer.source, rule);
        return true;
    }
    // Other operations combine with the source as it lands, scaled, in the target's format.
    const RECT& clip = transfer.clip;
    raster::OwnedBuffer staged(rectWidth(clip), rectHeight(clip), operands.targetPixels.buffer);
    // Moves the target so that the clip's corner falls on staged pixel (0, 0). A target of 10 to
    // 30 with a clip of 15 to 25 becomes -5 to 15 over a staging 10 wide, still scaled to 20
    // pixels.
    raster::stretch(staged.view(), offset(transfer.target, -clip.left, -clip.top),
                    staged.view().bounds(), operands.sourcePixels.buffer, transfer.source, rule);
    Operands staging = operands;
    staging.sourcePixels.buffer = staged.view();
    staging.source = operands.target; // already converted: no colour rule applies again
    return runRop3(staging, {clip, {0, 0}}, rop);
}

// A mirrored stretch is an unmirrored one onto a mirrored copy of the target's pixels, which
// then go back mirrored again: the raster operation, the clipping and the pixels that no source
// feeds all behave as in a plain stretch.
bool stretchMirrored(const Operands& operands, const Stretch& stretch, uint8_t rop) {
    const DrawTarget& target = operands.targetPixels;
    RECT whole = target.toBuffer(stretch.target);
    RECT clip = intersection(whole, target.clip);
    if (isEmpty(clip)) {
        return true;
    }
    // Staged pixel u of the clip stands for the unmirrored transfer's pixel that lands on it.
    RECT flipped{stretch.mirrorX ? whole.left + whole.right - clip.right : clip.left,
                 stretch.mirrorY ? whole.top + whole.bottom - clip.bottom : clip.top, 0, 0};
    raster::OwnedBuffer staged(rectWidth(clip), rectHeight(clip), target.buffer);
    // The target's present pixels are needed even for a plain copy: those that no source feeds
    // must come back unchanged at the end.
    raster::copyMirrored(staged.view(), target.buffer, clip, stretch.mirrorX, stretch.mirrorY);
    Operands staging = operands;
    // The shifted origin makes clipScaled place the unmirrored target to suit the staging. Take a
    // target of 10 to 30, clipped to 10 to 25 and mirrored in x: flipped.left is 10 + 30 - 25 =
    // 15, so the target becomes -5 to 15 over a staging of 0 to 15. Staged pixel 0 came from pixel
    // 24, the mirror image of pixel 15.
    staging.targetPixels = {staged.view(),
                            {target.origin.x - flipped.left, target.origin.y - flipped.top},
                            staged.view().bounds()};
    ScaledTransfer transfer =
        clipScaled(staging.targetPixels, stretch.target, operands.sourcePixels, stretch.source);
    if (!isEmpty(transfer.clip)) {
        stretchWithRop(staging, transfer, rop);
    }
    raster::OwnedBuffer result(rectWidth(clip), rectHeight(clip), target.buffer);
    raster::copyMirrored(result.view(), staged.view(), staged.view().bounds(), stretch.mirrorX,
                         stretch.mirrorY);
    // The one write to the real target. Until here the source keeps its old pixels, even when both
    // DCs share a buffer. Both buffers have the target's format, so the default colour rule will
    // do.
    raster::copy(target.buffer, clip, result.view(), {0, 0}, {});
    return true;
}

// Common end of stretchBlt and stretchFromPixels for operations that read a source. The empty
// target is tested first, so an empty source is an error only when there is something to paint.
bool stretchOperands(const Operands& operands, const Stretch& stretch, uint8_t rop) {
    if (isEmpty(stretch.target)) {
        return true;
    }
    if (isEmpty(stretch.source)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (stretch.mirrorX || stretch.mirrorY) {
        return stretchMirrored(operands, stretch, rop);
    }
    ScaledTransfer transfer =
        clipScaled(operands.targetPixels, stretch.target, operands.sourcePixels, stretch.source);
    return isEmpty(transfer.clip) || stretchWithRop(operands, transfer, rop);
}

// A mask must be monochrome (a bitmap of one bit per pixel) and cover the whole rectangle.
Bitmap* findMask(HBITMAP mask, const RECT& maskRect) {
    // The rectangle tested is the one before clipping, so a mask that is too small is refused even
    // if the missing part would have been clipped away.
    Bitmap* bitmap = findAs<Bitmap>(mask);
    if (bitmap &&
        (bitsPerPixel(bitmap->format()) != 1 || !contains(bitmap->pixels().bounds(), maskRect))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return bitmap;
}

// Negative extents mirror, as Windows CE documents it for StretchBlt (and as the desktop does).
BOOL stretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    uint8_t index = ropIndex(rop);
    Stretch stretch = stretchOf(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
    // A source handle passed with such an operation is not looked up. Mirroring has no effect
    // either, as the pattern is a single pixel value.
    if (!raster::ropUsesSource(index)) {
        const RECT& area = stretch.target;
        return bitBlt(target, area.left, area.top, rectWidth(area), rectHeight(area), nullptr, 0, 0,
                      index);
    }
    Operands operands;
    if (!findOperands(target, source, true, operands)) {
        return FALSE;
    }
    return stretchOperands(operands, stretch, index);
}

BOOL patBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    // There is no source DC to offer, so an operation that reads one is refused before the DC is
    // looked up.
    if (raster::ropUsesSource(ropIndex(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return bitBlt(hdc, x, y, width, height, nullptr, 0, 0, ropIndex(rop));
}

// Where the mask bit is 1 the foreground operation (bits 16-23) applies, where it is 0 the
// background one (bits 24-31).
BOOL maskBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
             HBITMAP mask, int maskX, int maskY, DWORD rop4) {
    // For example, 0xF0CC0020 splits into 0xCC, a source copy where the mask is 1, and 0xF0, the
    // pattern copy of PATCOPY, where it is 0. Without a mask the foreground applies everywhere.
    uint8_t foreground = ropIndex(rop4), background = uint8_t(rop4 >> 24);
    if (!mask) {
        return bitBlt(target, x, y, width, height, source, sourceX, sourceY, foreground);
    }
    bool needsSource = raster::ropUsesSource(foreground) || raster::ropUsesSource(background);
    Operands operands;
    Bitmap* maskBitmap = nullptr;
    if (!findOperands(target, source, needsSource, operands) || refuseNegative(width, height) ||
        !(maskBitmap = findMask(mask, {maskX, maskY, maskX + width, maskY + height}))) {
        return FALSE;
    }
    Transfer transfer =
        clipTransfer(operands.targetPixels, {x, y, x + width, y + height},
                     needsSource ? &operands.sourcePixels : nullptr, {sourceX, sourceY});
    if (isEmpty(transfer.target)) {
        return TRUE;
    }
    RECT whole = operands.targetPixels.toBuffer({x, y, x + width, y + height});
    // Clipping may have cut the left or top, and the mask has to move on by the same amount. With
    // maskX 5 and a rectangle from -3 cut to 0, reading starts at 5 + 0 - (-3) = 8.
    POINT maskOrigin{maskX + transfer.target.left - whole.left,
                     maskY + transfer.target.top - whole.top};
    uint32_t pattern = 0;
    if (raster::ropUsesPattern(foreground) || raster::ropUsesPattern(background)) {
        pattern = patternOf(*operands.target, operands.target->selected(OBJ_BRUSH)).value_or(0);
    }
    // Declared outside the condition because a staged copy has to live until rop4 returns.
    RopSource from;
    if (needsSource) {
        from = ropSource(operands, transfer);
    }
    raster::rop4(operands.targetPixels.buffer, transfer.target,
                 needsSource ? &from.pixels : nullptr, from.origin, maskBitmap->pixels(),
                 maskOrigin, pattern, foreground, background);
    return TRUE;
}

// Fills with the brush passed in, not the one selected in the DC. A hollow brush or a rectangle
// clipped away entirely still returns 1; 0 means that the DC, the brush, the rectangle or the
// pixels are missing.
int fillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = findDC(hdc);
    if (!dc || !findAs<Brush>(brush)) {
        return 0;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto pixels = dc->target();
    auto pattern = patternOf(*dc, brush);
    if (!pixels || !pattern) {
        return pixels ? 1 : 0;
    }
    RECT area = intersection(pixels->toBuffer(*rect), pixels->clip);
    if (!isEmpty(area)) {
        raster::fill(pixels->buffer, area, *pattern);
    }
    return 1;
}

COLORREF getPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = findDC(hdc);
    auto pixels = dc ? dc->target() : std::nullopt;
    if (!pixels) {
        return CLR_INVALID;
    }
    // A 1x1 rectangle stands for the pixel, so the origin shift and clip test work as for blits.
    // On a screen DC whose area starts at (20, 30), pixel (1, 2) is read at (21, 32).
    RECT point = pixels->toBuffer({x, y, x + 1, y + 1});
    if (!contains(pixels->clip, point)) {
        return CLR_INVALID;
    }
    return raster::colorOf(pixels->buffer,
                           raster::readPixel(pixels->buffer, point.left, point.top));
}

// Returns the colour the pixel was actually given, or -1 outside the DC.
COLORREF setPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = findDC(hdc);
    auto pixels = dc ? dc->target() : std::nullopt;
    if (!pixels) {
        return CLR_INVALID;
    }
    RECT point = pixels->toBuffer({x, y, x + 1, y + 1});
    if (!contains(pixels->clip, point)) {
        return CLR_INVALID;
    }
    uint32_t pixel = raster::pixelOf(pixels->buffer, color);
    raster::writePixel(pixels->buffer, point.left, point.top, pixel);
    // Converts back from the stored pixel instead of returning color: in 5-6-5 red has just 32
    // levels, so the two can differ.
    return raster::colorOf(pixels->buffer, pixel);
}

} // namespace

namespace wince::gdi {

BOOL stretchFromPixels(HDC target, const Stretch& stretch, const PixelBuffer& source, DWORD rop) {
    Operands operands;
    uint8_t index = ropIndex(rop);
    if (!findOperands(target, nullptr, false, operands)) {
        return FALSE;
    }
    operands.sourcePixels = {source, {0, 0}, source.bounds()};
    if (!raster::ropUsesSource(index)) {
        const RECT& area = stretch.target;
        return bitBlt(target, area.left, area.top, rectWidth(area), rectHeight(area), nullptr, 0, 0,
                      index);
    }
    return stretchOperands(operands, stretch, index);
}

} // namespace wince::gdi

extern "C" {

// Only bits 16-23 of rop go on, so flags outside them, such as CAPTUREBLT, have no effect. The
// blit runs while the arguments of traced are evaluated, and its result is one of them.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    return traced(
        Channel::gdi, __func__,
        BOOL(bitBlt(target, x, y, width, height, source, sourceX, sourceY, ropIndex(rop))), target,
        x, y, width, height, source, sourceX, sourceY, rop);
}

BOOL WINAPI StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    return traced(Channel::gdi, __func__,
                  stretchBlt(target, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                             sourceHeight, rop),
                  target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                  rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    return traced(Channel::gdi, __func__, patBlt(hdc, x, y, width, height, rop), hdc, x, y, width,
                  height, rop);
}

// Passes the whole rop4 on, since its top byte holds the background operation.
BOOL WINAPI MaskBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, HBITMAP mask, int maskX, int maskY, DWORD rop4) {
    return traced(
        Channel::gdi, __func__,
        maskBlt(target, x, y, width, height, source, sourceX, sourceY, mask, maskX, maskY, rop4),
        target, x, y, width, height, source, sourceX, sourceY, mask, maskX, maskY, rop4);
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    return traced(Channel::gdi, __func__, fillRect(hdc, rect, brush), hdc, rect, brush);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    return traced(Channel::gdi, __func__, getPixel(hdc, x, y), hdc, x, y);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    return traced(Channel::gdi, __func__, setPixel(hdc, x, y, color), hdc, x, y, color);
}

} // extern "C"
