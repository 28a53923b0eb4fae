// Font faces: the font files of the device's \Windows folder, loaded by FreeType once each, and
// the lookup from a LOGFONTW to the face that renders it.
#pragma once

#include "FaceTraits.h"
#include "FontFiles.h"

#include <windows.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wince::gdi {

// FreeType objects are not shared between threads; every text operation holds this lock.
std::mutex& textLock();
FT_Library freeType();

class FaceFile {
public:
    // A face from the bytes of a font file, known by the traits its tables gave; null when
    // FreeType cannot read them.
    static std::shared_ptr<FaceFile> load(FontBytes bytes, std::u16string fileName,
                                          FaceTraits traits);
    ~FaceFile();
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    FT_Face face() const { return face_; }
    // The same bytes as HarfBuzz reads them, for shaping.
    hb_face_t* shapingFace() const { return shapingFace_; }
    const std::u16string& fileName() const { return fileName_; }
    const std::u16string& family() const { return traits_.family; }
    int weight() const { return traits_.weight; } // 100 to 900
    bool italic() const { return traits_.italic; }

private:
    FaceFile() = default;
    FontBytes bytes_;
    FT_Face face_ = nullptr;
    hb_face_t* shapingFace_ = nullptr;
    std::u16string fileName_;
    FaceTraits traits_;
};

// The face for a logical font: by family name among the fonts in \Windows (the nearest weight
// and slant), then by file name with or without its extension, then the system font. Null only
// when no font file can be read at all. Call with textLock() held.
std::shared_ptr<FaceFile> findFace(const LOGFONTW& font);

} // namespace wince::gdi
