#include "HomeScreen.h"

#include "HostFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace wince::device {

namespace {

namespace fs = std::filesystem;

constexpr char cacheMagic[8] = {'W', 'M', 'S', 'I', 'M', '5', '6', '5'};

// Names the PNG the pixels were decoded from, so that a new or edited home.png is decoded again.
struct CacheHeader {
    char magic[8];
    uint32_t width;
    uint32_t height;
    uint64_t sourceSize;
    int64_t sourceTime;
};

bool describeSource(const fs::path& png, const Screen& screen, CacheHeader& header) {
    std::error_code error;
    auto size = fs::file_size(png, error);
    auto time = fs::last_write_time(png, error);
    if (error) {
        return false;
    }
    std::copy(std::begin(cacheMagic), std::end(cacheMagic), header.magic);
    header.width = uint32_t(screen.width());
    header.height = uint32_t(screen.height());
    header.sourceSize = size;
    header.sourceTime = time.time_since_epoch().count();
    return true;
}

size_t pixelBytes(const Screen& screen) {
    return size_t(screen.width()) * screen.height() * sizeof(uint16_t);
}

bool readCache(Screen& screen, const fs::path& cache, const CacheHeader& expected) {
    HostFileReader in(cache);
    CacheHeader found{};
    if (!in.isOpen() || !in.readExactly(&found, sizeof found) ||
        memcmp(&found, &expected, sizeof found) != 0) {
        return false;
    }
    return in.readExactly(screen.pixels(), pixelBytes(screen));
}

// Written beside and renamed into place, so that a reader never sees half a cache; a device
// folder that cannot be written to only loses the shortcut.
void writeCache(const Screen& screen, const fs::path& cache, const CacheHeader& header) {
    fs::path partial = cache;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(screen.pixels()),
                  std::streamsize(pixelBytes(screen)));
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return;
        }
    }
    std::error_code ignored;
    fs::rename(partial, cache, ignored);
}

} // namespace

bool loadHomeScreen(Screen& screen, const fs::path& png, std::string* error) {
    fs::path cache = png;
    cache.replace_extension(".565");
    CacheHeader header{};
    bool described = describeSource(png, screen, header);
    if (described && readCache(screen, cache, header)) {
        return true;
    }
    if (!screen.loadImage(png, error)) {
        return false;
    }
    if (described) {
        writeCache(screen, cache, header);
    }
    return true;
}

} // namespace wince::device
