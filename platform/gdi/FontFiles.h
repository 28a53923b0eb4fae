// The font table: the font files in the device's \Windows folder and those added with
// AddFontResourceW, read through the platform's file API.
#pragma once

#include "platform/kernel/FileView.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wince::gdi {

struct FontFileEntry {
    std::u16string path; // the device path
    std::u16string name; // its last part
    DWORD size = 0;
    FILETIME written{};
};

// The TrueType and OpenType files (.ttf, .otf, .ttc) of \Windows, sorted by name without regard
// to case, then the added files that are still there, in the order they were added.
std::vector<FontFileEntry> listFontFiles();

// Puts a font file outside \Windows into the table for the rest of the process; a file of
// \Windows is in it already.
void addFontFile(const std::u16string& path);

// A font file open for reading at any offset while the reader lives. Looking at fonts is no
// failure of the caller's: its last error is as it was once the reader is gone.
class FontFileReader {
public:
    explicit FontFileReader(const std::u16string& path);
    ~FontFileReader();
    FontFileReader(const FontFileReader&) = delete;
    FontFileReader& operator=(const FontFileReader&) = delete;

    // False when the file cannot be opened, or its size is beyond what a font file can
    // reasonably be.
    bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    DWORD size() const { return size_; }
    // Reads up to `count` bytes at `offset`; the number read.
    DWORD read(DWORD offset, uint8_t* buffer, DWORD count);
    // The whole file in memory, open for as long as the view lives; null when it cannot be.
    std::unique_ptr<kernel::FileView> view() const;

private:
    DWORD callersError_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD size_ = 0;
};

// The bytes of a font file: a view of the file itself, or a copy the process holds (behind a
// pointer, so that moving the bytes never moves the text that `data` points into).
struct FontBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::unique_ptr<kernel::FileView> view;
    std::unique_ptr<std::string> copy;
};

// The bytes of the font file, seen where they are: the file stays open, and unchanged by this
// process, while they are held. Nothing when it cannot be opened or is empty.
std::optional<FontBytes> viewFontFile(const std::u16string& path);

} // namespace wince::gdi
