/*
 * Lists the font files a lookup may choose from and gives access to their bytes. A listing joins a
 * search of the font folder with the paths kept by addFontFile, which are looked up on disk again
 * each time, so a file deleted since is left out. Bytes come either piecemeal through
 * FontFileReader or whole through viewFontFile, which opens a reader only long enough to take its
 * view. Listing and reading both put the caller's last error back when they finish.
 */
#include "FontFiles.h"

#include "platform/base/Unicode.h"

#include <algorithm>

namespace wince::gdi {

namespace {

constexpr char16_t fontFolder[] = u"\\Windows\\";
constexpr DWORD maximumFontFileBytes = 64u * 1024 * 1024;

bool isFontFile(std::u16string_view name) {
    for (std::u16string_view extension : {u".ttf", u".otf", u".ttc"}) {
        // The name must be longer than the extension, so a file called just ".ttf" is refused.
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

// Keeps the final separator, so that "\Windows\a.ttf" gives "\Windows\" and compares equal to
// fontFolder; a bare file name gives an empty folder.
std::u16string_view folderOf(std::u16string_view path) {
    size_t end = path.find_last_of(u"\\/");
    return end == std::u16string_view::npos ? std::u16string_view() : path.substr(0, end + 1);
}

// Added with AddFontResourceW, outside \Windows; the process's own part of the table.
std::vector<std::u16string>& addedFontPaths() {
    static std::vector<std::u16string> paths;
    return paths;
}

std::optional<FontFileEntry> describeFile(const std::u16string& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // Closed before the attributes are looked at, so that both returns below leave no search open.
    FindClose(search);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return std::nullopt;
    }
    return FontFileEntry{path, std::u16string(wideView(found.cFileName)), found.nFileSizeLow,
                         found.ftLastWriteTime};
}

} // namespace

std::vector<FontFileEntry> listFontFiles() {
    // Declared before the first file call, so that its destructor runs last and undoes whatever
    // the search and describeFile leave as last error.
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
        // The pattern also lets through names such as "page.htm", so the extension is checked in
        // full.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isFontFile(name)) {
            files.push_back({fontFolder + name, name, found.nFileSizeLow, found.ftLastWriteTime});
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::u16string& path : addedFontPaths()) {
        if (auto entry = describeFile(path)) {
            files.push_back(std::move(*entry));
        }
    }
    return files;
}

void addFontFile(const std::u16string& path) {
    auto& added = addedFontPaths();
    auto same = [&](const std::u16string& known) { return equalsIgnoreCase(known, path); };
    // Paths that differ only in case count as the same file. Whether the file exists is not asked
    // here; describeFile finds out at each listing.
    if (!equalsIgnoreCase(folderOf(path), fontFolder) &&
        std::none_of(added.begin(), added.end(), same)) {
        added.push_back(path);
    }
}

// The last error is saved in the initializer, before CreateFileW can change it.
FontFileReader::FontFileReader(const std::u16string& path) : callersError_(GetLastError()) {
    file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD high = 0;
    size_ = GetFileSize(file_, &high);
    // The high half has to be zero: a file of 4 GB and 10 bytes would otherwise pass as one of 10
    // bytes. A refused file ends up just like one that never opened.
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
    // The seek must land exactly on the offset, or bytes from elsewhere would be returned. Near
    // the end of the file the count read may be smaller than the count asked.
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

std::optional<FontBytes> viewFontFile(const std::u16string& path) {
    // The reader is a temporary and closes its own handle at the end of this statement; the view
    // outlives it.
    auto view = FontFileReader(path).view();
    if (!view) {
        return std::nullopt;
    }
    // Braced initializers run left to right, so data and size are taken before the view is moved
    // from.
    FontBytes bytes{view->data(), view->size(), std::move(view), nullptr};
    return bytes;
}

} // namespace wince::gdi
