// Operations over the registry of live elements (ToolkitState elements, in order of
// construction).
#include "display/DirectDrawWarp.h"
#include "display/Drawing.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"
#include "widgets/Element.h"

namespace {

// Frees a screen-sized work surface and makes it again at the new size, filled with the page
// background. Failures of the new surface are not reported.
void recreateWorkSurface(Surface*& surface, int width, int height) {
    if (surface == nullptr) {
        return;
    }
    deleteSurf(&surface);
    surface = new Surface{};
    DDSURFACEDESC desc = surfaceDescription(width, height);
    createSurf(&desc, surface);
    DDBLTFX fill = {};
    fill.dwSize = sizeof(fill);
    fill.dwFillColor = toolkit.backgroundColor;
    DirectDrawWarp::Blt(surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
}

// DirectDraw gives the surfaces lost with the change of screen their memory back.
void restoreAllSurfaces(IDirectDraw* directDraw) {
#ifdef UNDER_CE
    directDraw->RestoreAllSurfaces();
#else
    // Desktop DirectDraw has the call only from IDirectDraw7 on.
    IDirectDraw7* directDraw7 = nullptr;
    if (SUCCEEDED(
            directDraw->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&directDraw7)))) {
        directDraw7->RestoreAllSurfaces();
        directDraw7->Release();
    }
#endif
}

// The next Section::loadSurf makes the overlay again at the new size.
void releaseScrollBar() {
    Surface* scrollBar = toolkit.scrollBar;
    if (scrollBar == nullptr) {
        return;
    }
    if (scrollBar->ddSurface != nullptr) {
        if (scrollBar->hdc != nullptr) {
            scrollBar->ddSurface->ReleaseDC(scrollBar->hdc);
        }
        scrollBar->ddSurface->Release();
    } else if (scrollBar->hdc != nullptr) {
        if (!DeleteDC(scrollBar->hdc) || !DeleteObject(scrollBar->hbitmap)) {
            showLastError(TEXT("DeleteObject"));
        }
    }
    delete scrollBar;
    toolkit.scrollBar = nullptr;
}

} // namespace

Element* findLabel(int id) {
    for (Element* element : toolkit.elements) {
        if (element->id == id && element->kind == ElementKind::label) {
            return element;
        }
    }
    return nullptr;
}

void reloadSurfaces() {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    recreateWorkSurface(toolkit.backBuffer, width, height);
    recreateWorkSurface(toolkit.screenCopy, width, height);
    if (toolkit.primarySurface != nullptr) {
        toolkit.primarySurface->width = width;
        toolkit.primarySurface->height = height;
    }
    releaseScrollBar();
    if (toolkit.directDrawWarp != nullptr && toolkit.directDrawWarp->lpDD != nullptr) {
        restoreAllSurfaces(toolkit.directDrawWarp->lpDD);
    }
    toolkit.updateRect = toolkit.clientRect;
    for (size_t i = 0; i < toolkit.elements.size(); ++i) {
        toolkit.elements[i]->loadSurf();
    }
}
