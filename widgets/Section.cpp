/*
 * Builds and paints a page whose title bar image, back buffer, scroll-bar overlay and title font
 * sit in the global toolkit, so that later pages reuse what an earlier one created. loadSurf has
 * to come before any measuring, because it sets titleBarHeight, from which the bounds, the font
 * size and the top of the content area follow. Each added child lengthens the bounds, and
 * scrolling is limited by that length. Painting goes from the children to the scroll bar and then
 * the title bar.
 */
#include "widgets/Section.h"

#include "display/DirectDrawWarp.h"
#include "display/Drawing.h"
#include "display/GestureTracker.h"
#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"
#include "widgets/SkinImage.h"

#include <algorithm>

namespace {

constexpr int titlePointSize = 12;
constexpr int pointsPerInch = 72;
constexpr LONG titleWeight = 300;
constexpr WCHAR titleFace[] = TEXT("HelveticaNeue LT 35 Thin.ttf");
constexpr COLORREF titleColor = RGB(32, 32, 32);
// No real scroll offset equals it, so the first paint lays the scroll bar out.
constexpr int scrollBarNotLaidOut = 100;
constexpr DWORD scrollBarWidth = 6;
constexpr DWORD scrollBarGrey = 0xA514; // 5-6-5

// The surface is as tall as the screen and filled with one grey, so a thumb of any length is just
// a part of it and needs no redrawing. If creation fails, toolkit.scrollBar stays null and the
// next loadSurf tries again.
void createScrollBar(int screenHeight) {
    IDirectDraw* directDraw =
        toolkit.directDrawWarp != nullptr ? toolkit.directDrawWarp->lpDD : nullptr;
    if (directDraw == nullptr) {
        return;
    }
    Surface* bar = new Surface{};
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwHeight = static_cast<DWORD>(screenHeight);
    desc.dwWidth = scrollBarWidth;
    desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY;
    if (directDraw->CreateSurface(&desc, &bar->ddSurface, nullptr) != DD_OK) {
        delete bar;
        return;
    }
    bar->width = static_cast<int>(scrollBarWidth);
    bar->height = screenHeight;
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = scrollBarGrey;
    bar->ddSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | waitNotBusy, &fill);
    toolkit.scrollBar = bar;
    // showScrollBar acts only on a change, so starting from true lets a page that fits hide the
    // bar; placeThumb passes DDOVER_SHOW itself.
    toolkit.scrollBarShown = true;
}

// The content area starts below the title bar, and is empty when the title bar fills the screen:
// a title bar taller than the screen is shown clipped.
void placeContentArea() {
    RECT& client = toolkit.clientRect;
    // Computed from initialClientRect, so repeated calls do not add up. With a top of 0 and a
    // bottom of 320, a bar of 40 gives 40 and one of 400 gives 320.
    client.top =
        std::min<LONG>(toolkit.initialClientRect.top + toolkit.titleBarHeight, client.bottom);
}

} // namespace

Section::Section(int width, WideString title) : Section(width, std::move(title), 0, 0) {}

Section::Section(int width, WideString title, int x, int y)
    : Element(sectionId, x, y, ElementKind::section, false) {
    scrollable = true;
    if (toolkit.titleBarImage == nullptr) {
        Section::loadSurf();
    }
    scrollY = 0;
    pressedChild = nullptr;
    this->title = std::move(title);
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + toolkit.titleBarHeight;
    screenRect = bounds;
    titleBarRect = bounds;
    if (toolkit.titleFont == nullptr) {
        createTitleFont();
    }
    if (tracker != nullptr) {
        LockGuard lock(toolkit.trackerLock);
        // The first page takes the gestures; a later one does not displace a target already set.
        if (tracker->target == nullptr) {
            tracker->target = this;
        }
    }
    placeContentArea();
    toolkit.redrawAll = true;
    shownScrollY = scrollBarNotLaidOut;
}

// The page owns its children, so an element passed to add must come from new and be deleted
// nowhere else.
Section::~Section() {
    for (Element*& child : children) {
        delete child;
        child = nullptr;
    }
}

void Section::createTitleFont() {
    HDC hdc = toolkit.backBuffer != nullptr ? toolkit.backBuffer->hdc : nullptr;
    LOGFONTW font = selectedFontDescription(hdc);
    // No taller than two thirds of the bar, as on the screen the skin was drawn for, so that the
    // title keeps clear of the bar's edges where the bar was shrunk more than the text.
    int height = GetDeviceCaps(hdc, LOGPIXELSY) * titlePointSize / pointsPerInch;
    int barLimit = toolkit.titleBarHeight * 2 / 3;
    // A negative lfHeight asks for a character height instead of a cell height. At 96 dpi the text
    // is 96 * 12 / 72 = 16; a bar of 30 allows 20 and keeps 16, a bar of 18 cuts it to 12. A limit
    // of 0 is ignored, since height 0 would mean the default size.
    font.lfHeight = -(barLimit > 0 ? std::min(height, barLimit) : height);
    font.lfWeight = titleWeight;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfCharSet = DEFAULT_CHARSET;
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), TEXT('\0'));
    std::copy_n(titleFace, std::min<size_t>(std::size(titleFace), LF_FACESIZE - 1),
                font.lfFaceName);
    toolkit.titleFont = CreateFontIndirectW(&font);
}

void Section::loadSurf() {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (toolkit.backBuffer == nullptr) {
        toolkit.backBuffer = new Surface{};
        DDSURFACEDESC desc = surfaceDescription(screenWidth, screenHeight);
        createSurf(&desc, toolkit.backBuffer);
    }
    if (toolkit.titleBarImage == nullptr) {
        toolkit.titleBarImage = loadSkinImage(toolkit.titleBarPath);
        toolkit.titleBarHeight = toolkit.titleBarImage->height;
        toolkit.titleBarWidth = toolkit.titleBarImage->width;
    }
    if (toolkit.scrollBar == nullptr) {
        createScrollBar(screenHeight);
        // A new overlay (after a turn of the screen) is laid out at the next paint.
        shownScrollY = scrollBarNotLaidOut;
    }
    // After a turn from 480x800 to 800x480 the page's old right edge, 480, equals the new screen
    // height, and it is widened to 800.
    if (bounds.right == screenHeight) {
        bounds.right = titleBarRect.right = screenWidth;
    }
    placeContentArea();
}

void Section::add(Element* child, int, int index, int) {
    if (child == nullptr) {
        return;
    }
    // A child's bounds.bottom counts as its height, here and in paintChildren. A negative index,
    // or one past the last child, appends.
    bounds.bottom += child->bounds.bottom;
    child->parent = this;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        children.push_back(child);
    } else {
        children.insert(children.begin() + index, child);
    }
}

// Must be called before the child's own bounds change, as the old height is read from them.
// Growing from 40 to 60 adds 20; shrinking leaves the page's length alone.
void Section::childResized(Element* child, int, int height) {
    if (child != nullptr && child->height() < height) {
        bounds.bottom += height - child->height();
    }
}

Element* Section::press(int x, int y) {
    return pressFirst(children, x, y);
}

void Section::paint(Surface* target, int x, int) {
    paintChildren(target, x);
    RECT& update = toolkit.updateRect;
    if (toolkit.redrawAll) {
        update.left = toolkit.initialClientRect.left;
        update.right = toolkit.initialClientRect.right;
        // Until this is cleared, step returns before it scrolls.
        toolkit.redrawAll = false;
    }
    if (toolkit.scrollBar != nullptr && shownScrollY != scrollY) {
        updateScrollBar();
    }
    // With a bar from 0 to 40, an update of 30 to 60 repaints it and one of 40 to 60 does not.
    bool titleBarExposed = update.top < toolkit.initialClientRect.top + toolkit.titleBarHeight &&
                           update.bottom > update.top;
    if (titleBarExposed) {
        paintTitleBar(target);
    }
}

void Section::paintChildren(Surface* target, int x) {
    if (children.empty() || children[0] == nullptr) {
        return;
    }
    int childX = x + bounds.left;
    // scrollY is 0 at the top and negative further down: with a content top of 40 and scrollY -30,
    // a first child 50 high is painted at 10 and the next at 60.
    int childY = toolkit.clientRect.top + scrollY;
    children[0]->paint(target, childX, childY);
    for (size_t i = 1; i < children.size(); ++i) {
        if (children[i - 1] != nullptr) {
            childY += children[i - 1]->bounds.bottom;
        }
        if (children[i] != nullptr) {
            children[i]->paint(target, childX, childY);
        }
    }
}

// The bar is composed in the back buffer (image stretched to the client width, title centred)
// and then copied to the target; it covers content scrolled under it.
void Section::paintTitleBar(Surface* target) {
    Surface* backBuffer = toolkit.backBuffer;
    const RECT& client = toolkit.clientRect;
    int barTop = client.top - toolkit.titleBarHeight;
    screenRect = {client.left, barTop, client.right, barTop + titleBarRect.bottom};
    titleSrcRect = {0, 0, toolkit.titleBarWidth, titleBarRect.bottom - titleBarRect.top};
    if (backBuffer == nullptr) {
        return;
    }
    DirectDrawWarp::Blt(backBuffer, &screenRect, toolkit.titleBarImage, &titleSrcRect, 0, nullptr);
    HDC hdc = backBuffer->hdc;
    SelectObject(hdc, toolkit.titleFont);
    SetTextColor(hdc, titleColor);
    SetBkMode(hdc, TRANSPARENT);
    RECT textRect = screenRect;
    DrawTextW(hdc, title.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The back buffer uses screen coordinates, so one rectangle serves as source and destination.
    DirectDrawWarp::Blt(target, &screenRect, backBuffer, &screenRect, 0, nullptr);
}
