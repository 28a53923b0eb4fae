#include "FaceLibrary.h"

#include "FontFiles.h"
#include "platform/device/Device.h"
#include "platform/base/HostFile.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace wince::gdi {

namespace {

constexpr char16_t systemFontFile[] = u"DejaVuSans.ttf";

// The traits of a font file, read from its tables; nothing when it is no font file.
std::optional<FaceTraits> probeTraits(const std::u16string& path) {
    FontFileReader reader(path);
    if (!reader.isOpen()) {
        return std::nullopt;
    }
    return readFaceTraits([&](uint32_t offset, uint32_t count,
                              uint8_t* into) { return reader.read(offset, into, count) == count; },
                          reader.size());
}

// A font file of the table as last seen. Every file is probed for its traits when it is first
// seen; its bytes are read and its face loaded only when a lookup chooses it.
struct CachedFile {
    DWORD size = 0;
    FILETIME written{};
    std::u16string path;
    std::u16string name;
    std::optional<FaceTraits> traits; // nothing when the file is no font file
    std::shared_ptr<FaceFile> face;
};

// The fonts seen so far, by path folded to one case.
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

// Brings the cache in line with the table: new and changed files are probed, removed ones go.
// The fonts of \Windows come in file name order, the added ones after them.
std::vector<CachedFile*> currentFonts() {
    std::map<std::u16string, CachedFile> fresh;
    std::vector<CachedFile*> fonts;
    for (const FontFileEntry& entry : listFontFiles()) {
        std::u16string key = folded(entry.path);
        auto known = cache().find(key);
        CachedFile file;
        if (known != cache().end() && known->second.size == entry.size &&
            sameTime(known->second.written, entry.written)) {
            file = std::move(known->second);
        } else {
            file = {entry.size, entry.written,           entry.path,
                    entry.name, probeTraits(entry.path), nullptr};
        }
        auto [kept, added] = fresh.emplace(key, std::move(file));
        if (added && kept->second.traits) {
            fonts.push_back(&kept->second);
        }
    }
    cache().swap(fresh);
    return fonts;
}

CachedFile* byFamily(const std::vector<CachedFile*>& fonts, const LOGFONTW& font) {
    std::u16string_view family = wideView(font.lfFaceName);
    int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : int(font.lfWeight);
    bool italic = font.lfItalic != 0;
    CachedFile* best = nullptr;
    auto rank = [&](const FaceTraits& traits) {
        return std::make_pair(traits.italic != italic, std::abs(traits.weight - weight));
    };
    for (CachedFile* file : fonts) {
        if (equalsIgnoreCase(file->traits->family, family) &&
            (!best || rank(*file->traits) < rank(*best->traits))) {
            best = file; // fonts come sorted by file name, so the first of equals stays
        }
    }
    return best;
}

CachedFile* byFileName(const std::vector<CachedFile*>& fonts, std::u16string_view name) {
    for (CachedFile* file : fonts) {
        std::u16string_view fileName = file->name;
        std::u16string_view stem =
            fileName.substr(0, std::min(fileName.size(), fileName.rfind(u'.')));
        if (equalsIgnoreCase(fileName, name) || equalsIgnoreCase(stem, name)) {
            return file;
        }
    }
    return nullptr;
}

CachedFile* chosenFont(const std::vector<CachedFile*>& fonts, const LOGFONTW& font) {
    std::u16string_view name = wideView(font.lfFaceName);
    CachedFile* chosen = nullptr;
    if (!name.empty()) {
        chosen = byFamily(fonts, font);
        if (!chosen) {
            chosen = byFileName(fonts, name);
        }
    }
    return chosen ? chosen : byFileName(fonts, systemFontFile);
}

// Loads the chosen file's face. A file that can no longer be opened, or whose bytes are
// no font after all, is taken for no font until it changes.
bool loadFace(CachedFile& file) {
    if (!file.face) {
        if (auto bytes = viewFontFile(file.path)) {
            file.face = FaceFile::load(std::move(*bytes), file.name, *file.traits);
        }
    }
    if (!file.face) {
        file.traits.reset();
    }
    return file.face != nullptr;
}

// The simulator's own copy of the system font, for a device whose \Windows lacks it.
std::shared_ptr<FaceFile> builtInSystemFace() {
    static std::shared_ptr<FaceFile> face = [] {
        auto read = std::make_unique<std::string>(
            readHostFile(device::dataDirectory() / "DejaVuSans.ttf").value_or(""));
        FontBytes bytes{reinterpret_cast<const uint8_t*>(read->data()), read->size(), nullptr,
                        std::move(read)};
        auto traits = readFaceTraits(
            [&](uint32_t offset, uint32_t count, uint8_t* into) {
                std::memcpy(into, bytes.data + offset, count);
                return true;
            },
            uint32_t(bytes.size));
        return FaceFile::load(std::move(bytes), systemFontFile, traits.value_or(FaceTraits{}));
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

std::shared_ptr<FaceFile> FaceFile::load(FontBytes bytes, std::u16string fileName,
                                         FaceTraits traits) {
    if (bytes.size == 0 || !freeType()) {
        return nullptr;
    }
    std::shared_ptr<FaceFile> file(new FaceFile);
    file->bytes_ = std::move(bytes);
    if (FT_New_Memory_Face(freeType(), file->bytes_.data, FT_Long(file->bytes_.size), 0,
                           &file->face_) != 0) {
        return nullptr;
    }
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(file->bytes_.data),
                       unsigned(file->bytes_.size), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    file->shapingFace_ = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    file->fileName_ = std::move(fileName);
    file->traits_ = std::move(traits);
    return file;
}

FaceFile::~FaceFile() {
    hb_face_destroy(shapingFace_);
    if (face_) {
        FT_Done_Face(face_);
    }
}

std::shared_ptr<FaceFile> findFace(const LOGFONTW& font) {
    std::vector<CachedFile*> fonts = currentFonts();
    for (CachedFile* chosen = chosenFont(fonts, font); chosen; chosen = chosenFont(fonts, font)) {
        if (loadFace(*chosen)) {
            return chosen->face;
        }
        std::erase(fonts, chosen);
    }
    return builtInSystemFace();
}

} // namespace wince::gdi
