// Stock objects, made on first use and never deleted.
#pragma once

#include <windows.h>

namespace wince::gdi {

// The object for a GetStockObject index, or null for an unknown index.
HGDIOBJ stockObject(int index);

// The 1x1 monochrome bitmap that every new memory DC holds.
HBITMAP defaultBitmap();

// What the system font asks for: the device's system face at a size for its DPI.
LOGFONTW systemLogFont();

} // namespace wince::gdi
