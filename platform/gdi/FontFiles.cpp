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
    std::u16string pattern = std::u16string(fontFolder) + u"*";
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

std::optional<std::vector<uint8_t>> readFontFile(const std::u16string& name) {
    KeepLastError keep;
    std::u16string path = std::u16string(fontFolder) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    std::optional<std::vector<uint8_t>> bytes;
    if (size != INVALID_FILE_SIZE && high == 0 && size <= maximumFontFileBytes) {
        bytes.emplace(size);
        DWORD read = 0;
        if (!ReadFile(file, bytes->data(), size, &read, nullptr) || read != size) {
            bytes.reset();
        }
    }
    CloseHandle(file);
    return bytes;
}

} // namespace wince::gdi
