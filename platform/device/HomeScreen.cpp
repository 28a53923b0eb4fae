#include "HomeScreen.h"

#include "platform/base/HostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

CacheHeader describeSource(const HostFileReader& png, const Screen& screen) {
    CacheHeader header{};
    std::copy(std::begin(cacheMagic), std::end(cacheMagic), header.magic);
    header.width = uint32_t(screen.width());
    header.height = uint32_t(screen.height());
    header.sourceSize = png.size();
    header.sourceTime = png.modified();
    return header;
}

size_t pixelBytes(const Screen& screen) {
    return size_t(screen.width()) * screen.height() * sizeof(uint16_t);
}

bool readCache(Screen& screen, const fs::path& cache, const CacheHeader& expected) {
    HostFileReader in(cache, HostFileKind::DeviceOwn);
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
    std::string ignored;
    int out = openRegularFile(partial, O_WRONLY | O_CREAT | O_TRUNC, &ignored);
    if (out < 0) {
        return;
    }
    bool written =
        writeAll(out, &header, sizeof header) && writeAll(out, screen.pixels(), pixelBytes(screen));
    close(out);
    std::error_code failure;
    if (written) {
        fs::rename(partial, cache, failure); // replaces whatever is there, a link included
    }
    if (!written || failure) {
        fs::remove(partial, failure);
    }
}

} // namespace

bool loadHomeScreen(Screen& screen, const fs::path& png, std::string* error) {
    HostFileReader in(png, HostFileKind::DeviceOwn);
    if (!in.isOpen()) {
        if (error) {
            *error = in.failure();
        }
        return false;
    }
    fs::path cache = png;
    cache.replace_extension(".565");
    CacheHeader header = describeSource(in, screen);
    if (readCache(screen, cache, header)) {
        return true;
    }
    auto bytes = in.readRest();
    if (!bytes) {
        if (error) {
            *error = "cannot read " + png.string();
        }
        return false;
    }
    if (!screen.loadImage(*bytes, error)) {
        return false;
    }
    writeCache(screen, cache, header);
    return true;
}

} // namespace wince::device
