#include "FaceLibrary.h"

#include "FontFiles.h"
#include "platform/device/Device.h"
#include "platform/kernel/Unicode.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace wince::gdi {

namespace {

constexpr char16_t systemFontFile[] = u"DejaVuSans.ttf";

struct CachedFile {
    DWORD size = 0;
    FILETIME written{};
    std::shared_ptr<FaceFile> face; // null when the file is not a font FreeType reads
};

// The \Windows fonts seen so far, by file name folded to one case.
std::map<std::u16string, CachedFile>& cache() {
    static std::map<std::u16string, CachedFile> files;
    return files;
}

std::u16string folded(std::u16string_view text) {
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(), foldCase);
    return result;
}

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Brings the cache in line with the folder: new and changed files are loaded, removed ones go.
std::vector<std::shared_ptr<FaceFile>> currentFaces() {
    std::map<std::u16string, CachedFile> fresh;
    for (const FontFileEntry& entry : listFontFiles()) {
        std::u16string key = folded(entry.name);
        auto known = cache().find(key);
        if (known != cache().end() && known->second.size == entry.size &&
            sameTime(known->second.written, entry.written)) {
            fresh.emplace(key, known->second);
            continue;
        }
        CachedFile file{entry.size, entry.written, nullptr};
        if (auto bytes = readFontFile(entry.name)) {
            file.face = FaceFile::load(std::move(*bytes), entry.name);
        }
        fresh.emplace(key, file);
    }
    cache().swap(fresh);
    std::vector<std::shared_ptr<FaceFile>> faces;
    for (const auto& [name, file] : cache()) {
        if (file.face) {
            faces.push_back(file.face);
        }
    }
    return faces;
}

std::shared_ptr<FaceFile> byFamily(const std::vector<std::shared_ptr<FaceFile>>& faces,
                                   const LOGFONTW& font) {
    std::u16string_view family = wideView(font.lfFaceName);
    int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : int(font.lfWeight);
    bool italic = font.lfItalic != 0;
    std::shared_ptr<FaceFile> best;
    auto rank = [&](const FaceFile& face) {
        return std::make_pair(face.italic() != italic, std::abs(face.weight() - weight));
    };
    for (const auto& face : faces) {
        if (equalsIgnoreCase(face->family(), family) && (!best || rank(*face) < rank(*best))) {
            best = face; // faces come sorted by file name, so the first of equals stays
        }
    }
    return best;
}

std::shared_ptr<FaceFile> byFileName(const std::vector<std::shared_ptr<FaceFile>>& faces,
                                     std::u16string_view name) {
    for (const auto& face : faces) {
        std::u16string_view file = face->fileName();
        std::u16string_view stem = file.substr(0, std::min(file.size(), file.rfind(u'.')));
        if (equalsIgnoreCase(file, name) || equalsIgnoreCase(stem, name)) {
            return face;
        }
    }
    return nullptr;
}

// The simulator's own copy of the system font, for a device whose \Windows lacks it.
std::shared_ptr<FaceFile> builtInSystemFace() {
    static std::shared_ptr<FaceFile> face = [] {
        std::ifstream in(device::dataDirectory() / "DejaVuSans.ttf", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        return FaceFile::load(std::move(bytes), systemFontFile);
    }();
    return face;
}

} // namespace

std::mutex& textLock() {
    static std::mutex lock;
    return lock;
}

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return library;
}

std::shared_ptr<FaceFile> FaceFile::load(std::vector<uint8_t> bytes, std::u16string fileName) {
    if (bytes.empty() || !freeType()) {
        return nullptr;
    }
    std::shared_ptr<FaceFile> file(new FaceFile);
    file->bytes_ = std::move(bytes);
    if (FT_New_Memory_Face(freeType(), file->bytes_.data(), FT_Long(file->bytes_.size()), 0,
                           &file->face_) != 0) {
        return nullptr;
    }
    file->fileName_ = std::move(fileName);
    file->family_ = fromUtf8(file->face_->family_name ? file->face_->family_name : "");
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(file->face_, FT_SFNT_OS2));
    bool bold = file->face_->style_flags & FT_STYLE_FLAG_BOLD;
    file->weight_ = os2 && os2->usWeightClass ? os2->usWeightClass : bold ? FW_BOLD : FW_NORMAL;
    file->italic_ = file->face_->style_flags & FT_STYLE_FLAG_ITALIC;
    return file;
}

FaceFile::~FaceFile() {
    if (face_) {
        FT_Done_Face(face_);
    }
}

std::shared_ptr<FaceFile> findFace(const LOGFONTW& font) {
    std::vector<std::shared_ptr<FaceFile>> faces = currentFaces();
    std::u16string_view name = wideView(font.lfFaceName);
    std::shared_ptr<FaceFile> face;
    if (!name.empty()) {
        face = byFamily(faces, font);
        if (!face) {
            face = byFileName(faces, name);
        }
    }
    if (!face) {
        face = byFileName(faces, systemFontFile);
    }
    return face ? face : builtInSystemFace();
}

} // namespace wince::gdi
