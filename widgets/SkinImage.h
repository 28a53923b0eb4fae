// Loading of the shared skin images and fonts that several widgets use.
#pragma once

#include "display/Surface.h"
#include "shell/WideString.h"

#include <windows.h>

#include <memory>

// The skin image at a ToolkitState path; a path not yet built loads as a missing file.
Surface* loadSkinImage(const std::unique_ptr<WideString>& path);

// The description of the font selected in hdc. Where it cannot be read, the stock system font's;
// failing that an empty description, which the platform answers with its system font.
LOGFONTW selectedFontDescription(HDC hdc);
