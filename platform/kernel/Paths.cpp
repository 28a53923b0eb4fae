#include "Paths.h"

#include "platform/base/Unicode.h"
#include "platform/device/Device.h"

#include <winbase.h>
#include <winerror.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace wince::kernel {

namespace {

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Characters no file name may hold; '*' and '?' are wildcards only for FindFirstFileW, which
// splits its pattern off before mapping.
bool isForbiddenInName(char16_t c) {
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'*' ||
           c == u'?';
}

uint32_t checkComponent(std::u16string_view name) {
    if (name == u"." || name == u"..") {
        return ERROR_BAD_PATHNAME;
    }
    if (std::any_of(name.begin(), name.end(), isForbiddenInName)) {
        return ERROR_INVALID_NAME;
    }
    return ERROR_SUCCESS;
}

bool isWithin(const fs::path& root, const fs::path& path) {
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// An entry found in a folder, with what lstat says of it.
struct FoundEntry {
    std::string name;
    struct stat info;
};

std::optional<FoundEntry> entryNamed(const fs::path& directory, std::string name) {
    FoundEntry found{std::move(name), {}};
    if (lstat((directory / found.name).c_str(), &found.info) != 0) {
        return std::nullopt;
    }
    return found;
}

// The entry of `directory` whose name matches without regard to case: the exact name first,
// then the first match in name order, so that the answer never depends on the listing's order.
std::optional<FoundEntry> findEntry(const fs::path& directory, std::u16string_view name) {
    if (auto exact = entryNamed(directory, toUtf8(name))) {
        return exact;
    }
    DIR* listing = opendir(directory.c_str());
    if (!listing) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (dirent* entry = readdir(listing)) {
        std::string candidate = entry->d_name;
        if (equalsIgnoreCase(fromUtf8(candidate), name) && (!found || candidate < *found)) {
            found = candidate;
        }
    }
    closedir(listing);
    return found ? entryNamed(directory, std::move(*found)) : std::nullopt;
}

constexpr int maximumLinkHops = 40;

// The path with its folder resolved and its last component kept as it is, so that a link that
// leads nowhere is still judged by where it points.
fs::path withResolvedFolder(const fs::path& path) {
    std::error_code error;
    fs::path normal = path.lexically_normal();
    fs::path name = normal.filename();
    if (name.empty() || name == "." || name == "..") {
        return fs::weakly_canonical(normal, error);
    }
    return fs::weakly_canonical(normal.parent_path(), error) / name;
}

// Follows links, one hop at a time, to where they finally lead; refused when that is outside
// the root, or when the links go round in circles. The entry's folder is resolved already (a
// host path this mapping gave), and so is each hop's, so an entry that is no link is where it
// leads.
std::optional<fs::path> followLink(const fs::path& root, const fs::path& entry) {
    fs::path path = entry;
    for (int hop = 0; hop < maximumLinkHops; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return isWithin(root, path) ? std::optional(path) : std::nullopt;
        }
        std::error_code error;
        fs::path target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = withResolvedFolder(target.is_absolute() ? target : path.parent_path() / target);
    }
    return std::nullopt;
}

bool isDirectory(const fs::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

fs::path appendMissing(fs::path path, const std::vector<std::u16string>& components, size_t from) {
    for (size_t i = from; i < components.size(); ++i) {
        path /= toUtf8(components[i]);
    }
    return path;
}

uint32_t checkPath(std::u16string_view devicePath, const std::vector<std::u16string>& components) {
    if (devicePath.size() >= MAX_PATH) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    for (const auto& component : components) {
        if (uint32_t error = checkComponent(component)) {
            return error;
        }
    }
    return ERROR_SUCCESS;
}

// The device root with its links resolved. The root of a process's device does not move while
// it runs, so it is resolved once for each root a process attaches to.
std::optional<fs::path> deviceRoot() {
    device::Device* device = device::Device::current();
    if (!device) {
        return std::nullopt;
    }
    static std::mutex lock;
    static fs::path given, resolved;
    std::lock_guard guard(lock);
    if (given.empty() || given != device->root()) {
        std::error_code error;
        fs::path root = fs::canonical(device->root(), error);
        if (error) {
            return std::nullopt;
        }
        given = device->root();
        resolved = root;
    }
    return resolved;
}

// Each component costs one lstat unless it is a link, whose hops are followed one by one.
uint32_t walk(const fs::path& root, const std::vector<std::u16string>& components,
              MappedPath& mapped) {
    fs::path current = root;
    for (size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        auto found = findEntry(current, components[i]);
        if (!found) {
            mapped.host = mapped.entry = appendMissing(current, components, i);
            mapped.parentExists = last;
            return ERROR_SUCCESS;
        }
        fs::path entry = current / found->name;
        bool isLink = S_ISLNK(found->info.st_mode);
        auto resolved = isLink ? followLink(root, entry) : std::optional(entry);
        if (!resolved) {
            return ERROR_BAD_PATHNAME;
        }
        if (last) {
            mapped.entry = entry;
            mapped.host = *resolved;
            mapped.exists = !isLink || fs::exists(fs::symlink_status(*resolved));
            mapped.parentExists = true;
            return ERROR_SUCCESS;
        }
        if (isLink ? !isDirectory(*resolved) : !S_ISDIR(found->info.st_mode)) {
            mapped.host = mapped.entry = appendMissing(*resolved, components, i + 1);
            return ERROR_SUCCESS;
        }
        current = *resolved;
    }
    return ERROR_SUCCESS;
}

} // namespace

std::vector<std::u16string> splitDevicePath(std::u16string_view devicePath) {
    std::vector<std::u16string> components;
    std::u16string component;
    for (char16_t c : devicePath) {
        if (!isSeparator(c)) {
            component += c;
        } else if (!component.empty()) {
            components.push_back(std::move(component));
            component.clear();
        }
    }
    if (!component.empty()) {
        components.push_back(std::move(component));
    }
    return components;
}

uint32_t mapDevicePath(std::u16string_view devicePath, MappedPath& mapped) {
    mapped = MappedPath();
    auto root = deviceRoot();
    if (!root || devicePath.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    auto components = splitDevicePath(devicePath);
    if (uint32_t error = checkPath(devicePath, components)) {
        return error;
    }
    if (components.empty()) {
        mapped.host = mapped.entry = *root;
        mapped.exists = mapped.parentExists = mapped.isRoot = true;
        return ERROR_SUCCESS;
    }
    return walk(*root, components, mapped);
}

uint32_t mapExistingPath(const char16_t* devicePath, MappedPath& mapped) {
    if (!devicePath) {
        return ERROR_PATH_NOT_FOUND;
    }
    uint32_t error = mapDevicePath(wideView(devicePath), mapped);
    if (error == ERROR_SUCCESS && !mapped.exists) {
        error = mapped.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    return error;
}

std::optional<fs::path> resolveInsideRoot(const fs::path& entry) {
    auto root = deviceRoot();
    return root ? followLink(*root, entry) : std::nullopt;
}

fs::path hostPathOf(std::u16string_view devicePath, uint32_t* error) {
    MappedPath mapped;
    std::u16string terminated(devicePath);
    uint32_t result = mapExistingPath(terminated.c_str(), mapped);
    if (error) {
        *error = result;
    }
    return result == ERROR_SUCCESS ? mapped.host : fs::path();
}

std::u16string devicePathOf(const fs::path& host) {
    auto root = deviceRoot();
    std::error_code error;
    fs::path path = fs::weakly_canonical(host, error);
    if (!root || error || !isWithin(*root, path)) {
        return {};
    }
    std::u16string devicePath;
    for (const auto& component : path.lexically_relative(*root)) {
        if (component != ".") {
            devicePath += u'\\' + fromUtf8(component.string());
        }
    }
    return devicePath.empty() ? u"\\" : devicePath;
}

} // namespace wince::kernel
