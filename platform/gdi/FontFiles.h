// The font files in the device's \Windows folder, read through the platform's file API.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace wince::gdi {

struct FontFileEntry {
    std::u16string name; // in \Windows
    DWORD size = 0;
    FILETIME written{};
};

// TrueType and OpenType files (.ttf, .otf, .ttc), sorted by name without regard to case.
std::vector<FontFileEntry> listFontFiles();

// The bytes of \Windows\<name>; nothing when it cannot be read. Sizes beyond what a font file
// can reasonably be are refused unread.
std::optional<std::vector<uint8_t>> readFontFile(const std::u16string& name);

} // namespace wince::gdi
