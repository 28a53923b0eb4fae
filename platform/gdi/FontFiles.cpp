#include "FontFiles.h"

#include "platform/kernel/Unicode.h"

namespace wince::gdi {

namespace {

constexpr char16_t fontFolder[] = u"\\Windows\\";
constexpr DWORD maximumFontFileBytes = 64u * 1024 * 1024;

bool isFontFile(std::u16string_view name) {
    for (std::u16string_view extension : {u".ttf", u".otf", u".ttc"}) {
        if (name.size() > extension.size() &&
            equalsIgnoreCase(name.substr(name.size() - extension.size()), extension)) {
            return true;
        }
    }
    return false;
}

// Looking for fonts is no failure of the caller's: its last error stays as it was.
class KeepLastError {
public:
    KeepLastError() : error_(GetLastError()) {}
    ~KeepLastError() { SetLastError(error_); }

private:
    DWORD error_;
};

} // namespace

std::vector<FontFileEntry> listFontFiles() {
    KeepLastError keep;
    std::vector<FontFileEntry> files;
    WIN32_FIND_DATAW found{};
    // Every font extension has a t in the middle, so the search describes only names that may
    // be fonts, not the whole folder.
    std::u16string pattern = std::u16string(fontFolder) + u"*.?t?";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        std::u16string name(wideView(found.cFileName));
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isFontFile(name)) {
            files.push_back({name, found.nFileSizeLow, found.ftLastWriteTime});
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

FontFileReader::FontFileReader(const std::u16string& name) : callersError_(GetLastError()) {
    std::u16string path = std::u16string(fontFolder) + name;
    file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD high = 0;
    size_ = GetFileSize(file_, &high);
    if (size_ == INVALID_FILE_SIZE || high != 0 || size_ > maximumFontFileBytes) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        size_ = 0;
    }
}

FontFileReader::~FontFileReader() {
    if (isOpen()) {
        CloseHandle(file_);
    }
    SetLastError(callersError_);
}

DWORD FontFileReader::read(DWORD offset, uint8_t* buffer, DWORD count) {
    DWORD read = 0;
    if (!isOpen() || SetFilePointer(file_, LONG(offset), nullptr, FILE_BEGIN) != offset ||
        !ReadFile(file_, buffer, count, &read, nullptr)) {
        return 0;
    }
    return read;
}

std::unique_ptr<kernel::FileView> FontFileReader::view() const {
    KeepLastError keep;
    return isOpen() ? kernel::FileView::ofFile(file_) : nullptr;
}

std::optional<FontBytes> viewFontFile(const std::u16string& name) {
    auto view = FontFileReader(name).view();
    if (!view) {
        return std::nullopt;
    }
    FontBytes bytes{view->data(), view->size(), std::move(view), nullptr};
    return bytes;
}

} // namespace wince::gdi
