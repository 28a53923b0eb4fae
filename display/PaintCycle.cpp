// The paint cycle: the start-up snapshot dimmed once, frames composed when the page moves, and
// the queued dirty rectangles repainted over the restored background.
#include "display/DirectDrawWarp.h"

#include "display/Dimming.h"
#include "display/Drawing.h"
#include "display/GestureTracker.h"
#include "shell/Errors.h"
#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"
#include "widgets/Section.h"

namespace {

// As a constant alpha out of 255, this gives source and destination almost equal shares.
constexpr BYTE halfOpaque = 128;
constexpr WORD dimmingBitsPerPixel = 16;

// The snapshot is dimmed in a 5-5-5 DIB section, whose pixels can be reached directly.
void dimSnapshot(Surface* snapshot) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = snapshot->width;
    // A negative height makes the bitmap top-down, so the first row in memory is the top row of
    // the picture.
    info.bmiHeader.biHeight = -snapshot->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = dimmingBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(snapshot->hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(snapshot->hdc);
    if (dib == nullptr || bits == nullptr || memory == nullptr) {
        showLastError(TEXT("background creation"));
    }
    HGDIOBJ previous = SelectObject(memory, dib);
    if (!BitBlt(memory, 0, 0, snapshot->width, snapshot->height, snapshot->hdc, 0, 0, SRCCOPY)) {
        showLastError(TEXT("background creation"));
    }
    // Rows of a DIB are padded to four bytes, so the stride is read back instead of computed from
    // the width: 241 pixels take 482 bytes but occupy 484.
    BITMAP layout = {};
    GetObjectW(dib, sizeof(layout), &layout);
    dimToGrey(bits, snapshot->width, snapshot->height, layout.bmWidthBytes);
    if (!BitBlt(snapshot->hdc, 0, 0, snapshot->width, snapshot->height, memory, 0, 0, SRCCOPY)) {
        showLastError(TEXT("background creation"));
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
    // first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (!DeleteObject(dib)) {
        showLastError(TEXT("Delete BmpTMP"));
    }
}

} // namespace

// Null stands for any index outside the list, negative ones included, so callers have to test the
// result before using it.
Section* DirectDrawWarp::shownSection() const {
    if (currentSection < 0 || currentSection >= static_cast<int>(sections.size())) {
        return nullptr;
    }
    return sections[static_cast<size_t>(currentSection)];
}

void DirectDrawWarp::paintShownSection(Surface* target, int x, int y) {
    if (Section* section = shownSection()) {
        section->paint(target, x, y);
    }
}

void DirectDrawWarp::createBackground() {
    LockGuard lock(toolkit.paintLock);
    beginPaint();
    KillTimer(toolkit.window, startupFrameTimer);
    if (toolkit.screenCopy != nullptr) {
        // The snapshot is dimmed in place and later serves as the background for every restore;
        // running this again would darken it a second time.
        dimSnapshot(toolkit.screenCopy);
    }
    // Moves the start-up sequence on: a count of 0 becomes 1, so the next restoring composeFrame
    // draws the first full frame instead of another fade step.
    frameCount += 1;
    Blt(toolkit.backBuffer, nullptr, toolkit.screenCopy, nullptr, waitNotBusy, nullptr);
    Blt(frontSurface, &toolkit.clientRect, toolkit.screenCopy, &toolkit.clientRect,
        waitNotBusy, nullptr);
    paintShownSection(frontSurface, 0, 0);
    endPaint();
}

void DirectDrawWarp::refresh(bool restore) {
    if (toolkit.drawingEnabled && shownSection() != nullptr) {
        // The frame is composed first, and the distance it scrolled then shifts the queued
        // rectangles, which were recorded before the page moved.
        flushDirtyRects(composeFrame(restore));
    }
}

// frameCount selects how the background is restored: up to 0 a fade step, at 1 the whole client
// area, above that just updateRect, which the caller must have set. UpdateFrame then runs inside
// the same beginPaint and endPaint pair, because the screen has a DC only between them.
int DirectDrawWarp::composeFrame(bool restore) {
    LockGuard lock(toolkit.paintLock);
    beginPaint();
    if (restore && frameCount <= 0) {
        composeFadeStep();
    } else if (restore && frameCount == 1) {
        composeFirstFullFrame();
    } else if (restore) {
        RECT& update = toolkit.updateRect;
        Blt(frontSurface, &update, toolkit.screenCopy, &update, waitNotBusy, nullptr);
    }
    int result = UpdateFrame();
    endPaint();
    return result;
}

// The dimmed copy blended half-way into the frame, again on the next tick of timer 3.
void DirectDrawWarp::composeFadeStep() {
    const RECT& client = toolkit.clientRect;
    RECT& update = toolkit.updateRect;
    // The timer is stopped while the step is drawn and started again at the end, so the period
    // runs from the finished step. The back buffer keeps each result, so the fade accumulates:
    // where the page does not paint, a value of 200 over a dimmed 100 becomes about 150, then
    // about 125.
    KillTimer(toolkit.window, startupFrameTimer);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, halfOpaque, 0};
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (!AlphaBlend(toolkit.backBuffer->hdc, client.left, client.top, width, height,
                    toolkit.screenCopy->hdc, client.left, client.top, width, height, blend)) {
        showLastError(TEXT("AlphaBlend Prob!"));
    }
    update = client;
    paintShownSection(toolkit.backBuffer, client.left, client.top);
    Blt(frontSurface, &update, toolkit.backBuffer, &update, waitNotBusy, nullptr);
    SetTimer(toolkit.window, startupFrameTimer, startupFramePeriod, nullptr);
}

void DirectDrawWarp::composeFirstFullFrame() {
    const RECT& client = toolkit.clientRect;
    RECT& update = toolkit.updateRect;
    // Later restores now take the branch that copies only updateRect. The start-up timer is
    // stopped and not set again, which ends the fade.
    frameCount = 2;
    KillTimer(toolkit.window, startupFrameTimer);
    update = client;
    Blt(toolkit.backBuffer, &update, toolkit.screenCopy, &update, waitNotBusy, nullptr);
    paintShownSection(toolkit.backBuffer, client.left, client.top);
    Blt(frontSurface, &update, toolkit.backBuffer, &update, waitNotBusy, nullptr);
}

int DirectDrawWarp::UpdateFrame() {
    Section* section = shownSection();
    if (!toolkit.drawingEnabled || section == nullptr) {
        return 0;
    }
    const RECT& client = toolkit.clientRect;
    // A full redraw paints straight to the front surface without asking the tracker for a step,
    // and reports no scrolling.
    if (toolkit.redrawAll) {
        section->paint(frontSurface, client.left, client.top);
        return 0;
    }
    int step = tracker != nullptr ? tracker->targetStep() : 0;
    if (step == 0) {
        return 0;
    }
    RECT& update = toolkit.updateRect;
    // A scrolled page changes everywhere, so the shared update rectangle grows to the whole client
    // area. The frame is built in the back buffer and shown with one copy, which keeps the bare
    // background from appearing in between.
    update = client;
    Blt(toolkit.backBuffer, &update, toolkit.screenCopy, &update, waitNotBusy, nullptr);
    section->paint(toolkit.backBuffer, client.left, client.top);
    Blt(frontSurface, &update, toolkit.backBuffer, &update, waitNotBusy, nullptr);
    return step;
}

void DirectDrawWarp::flushDirtyRects(int scrollDelta) {
    if (!toolkit.drawingEnabled || shownSection() == nullptr) {
        return;
    }
    size_t queued = 0;
    {
        LockGuard lock(toolkit.rectLock);
        // The length is read once, so rectangles queued during painting wait for the next flush:
        // with three queued and one added meanwhile, three are handled and one stays. Without this
        // limit, painting that queues more work could keep the loop running.
        queued = dirtyRects.size();
    }
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (size_t i = 0; i < queued; ++i) {
        RECT rect;
        bool restore = false;
        {
            // Taken off the queue before it is painted, so that a rectangle queued while
            // painting is never mistaken for this one.
            LockGuard lock(toolkit.rectLock);
            // The lock is released between rounds, so the queue may have become shorter than the
            // length read above.
            if (dirtyRects.empty()) {
                break;
            }
            rect = dirtyRects.front();
            restore = restoreBackground.front();
            // The two lists are parallel, and their front entries must be removed under the same
            // lock to keep each flag with its rectangle.
            dirtyRects.erase(dirtyRects.begin());
            restoreBackground.erase(restoreBackground.begin());
        }
        repaintMoved(rect, restore, scrollDelta, screenHeight);
    }
}

// A queued rectangle moved with the page by scrollDelta, clamped to the drawable area.
void DirectDrawWarp::repaintMoved(RECT rect, bool restore, int scrollDelta, int screenHeight) {
    RECT& update = toolkit.updateRect;
    update = rect;
    update.bottom += scrollDelta;
    // The bottom is clamped before the top is compared with it. On a screen 320 high, a rectangle
    // from 300 to 340 moved by 10 becomes 310 to 320; moved by 30, its top of 330 lies below the
    // clamped bottom and nothing is painted.
    if (update.bottom > screenHeight) {
        update.bottom = screenHeight;
    } else if (update.bottom < toolkit.clientRect.top) {
        update.bottom = toolkit.clientRect.top;
    }
    update.top += scrollDelta;
    if (update.top > update.bottom) {
        update.top = update.bottom;
        return;
    }
    if (update.top < toolkit.initialClientRect.top) {
        update.top = toolkit.initialClientRect.top;
    }
    if (update.top < update.bottom) {
        // Makes UpdateFrame paint the section directly, so this nested frame does not advance the
        // scrolling again.
        toolkit.redrawAll = true;
        composeFrame(restore);
    }
}
