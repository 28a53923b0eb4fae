/*
 * Walks a device path one component at a time from the root, replacing each name with the host's
 * own spelling of it. Links may be followed on the way, so the finished path is resolved and
 * compared with the root before it is returned.
 */
#include "DevicePaths.h"

#include "platform/kernel/Unicode.h"

namespace wmsim {

namespace fs = std::filesystem;

namespace {

// A folder that cannot be opened, or a file in its place, gives an empty listing and so no match.
std::optional<fs::path> findEntry(const fs::path& folder, std::u16string_view name) {
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        if (wince::equalsIgnoreCase(entry.path().filename().u16string(), name)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

bool staysInside(const fs::path& root, const fs::path& path) {
    std::error_code failure;
    fs::path realRoot = fs::canonical(root, failure);
    fs::path real = fs::canonical(path, failure);
    if (failure) {
        return false;
    }
    // Compares whole components, not characters: with the root /data/dev, the path /data/device/a
    // is outside.
    auto [rootEnd, pathPart] =
        std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end();
}

} // namespace

std::optional<fs::path> findOnDevice(const fs::path& root, std::u16string_view devicePath) {
    fs::path host = root;
    size_t start = 0;
    while (start <= devicePath.size()) {
        size_t end = std::min(devicePath.find_first_of(u"\\/", start), devicePath.size());
        std::u16string_view name = devicePath.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing separators are skipped, so an empty path or "\" finds the
        // root itself.
        if (name.empty()) {
            continue;
        }
        if (name == u"." || name == u"..") {
            return std::nullopt;
        }
        auto entry = findEntry(host, name);
        if (!entry) {
            return std::nullopt;
        }
        host = *entry;
    }
    return staysInside(root, host) ? std::optional(host) : std::nullopt;
}

} // namespace wmsim
