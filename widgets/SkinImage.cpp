/*
 * Puts a fallback in place of a null path or an unreadable font.
 */
#include "widgets/SkinImage.h"

#include "resources/ImageFiles.h"

Surface* loadSkinImage(const std::unique_ptr<WideString>& path) {
    return loadImageSurface(path != nullptr ? *path : WideString());
}

LOGFONTW selectedFontDescription(HDC hdc) {
    LOGFONTW font = {};
    HGDIOBJ selected = hdc != nullptr ? GetCurrentObject(hdc, OBJ_FONT) : nullptr;
    if (selected != nullptr && GetObjectW(selected, sizeof(font), &font) == sizeof(font)) {
        return font;
    }
    // A failed read may have filled part of the structure, so it is cleared before the next
    // attempt.
    font = {};
    if (GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font) == sizeof(font)) {
        return font;
    }
    return LOGFONTW{};
}
