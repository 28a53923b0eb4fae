// What a font file is known by when a font is looked up, read from its own tables (the naming
// table, OS/2 and head) without loading the face: a lookup weighs every file in \Windows, and
// opening each with FreeType would read far more of it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wince::gdi {

struct FaceTraits {
    std::u16string family;
    int weight = FW_NORMAL;
    bool italic = false;
};

// Fills `into` with `count` bytes at `offset` of the file; false when they are not all there.
using FontBytesReader = std::function<bool(uint32_t offset, uint32_t count, uint8_t* into)>;

// The traits of the first face of a TrueType or OpenType file (or collection) of `size` bytes;
// nothing when it is no such file or names no family. The family is the typographic family
// where the file has one, else its family; the weight is OS/2's, else 700 or 400 as the file
// says bold or not; italic and oblique faces are italic.
std::optional<FaceTraits> readFaceTraits(const FontBytesReader& read, uint32_t size);

} // namespace wince::gdi
