/*
 * Reads host files through a descriptor that the reader owns from construction to destruction. A
 * failed open leaves it negative, which isOpen reports. Both read methods advance the same file
 * position, so readRest goes on where readExactly stopped.
 */
#include "HostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace wince::device {

HostFileReader::HostFileReader(const std::filesystem::path& file)
    : descriptor_(open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}

HostFileReader::~HostFileReader() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

bool HostFileReader::readExactly(void* into, size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        ssize_t got = read(descriptor_, bytes, size);
        // A signal interrupted the call before any data arrived, so the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        // A read may deliver less than asked: if 4 of 10 bytes arrive, the next call asks for the
        // other 6.
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

std::optional<std::string> HostFileReader::readRest() {
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t got = read(descriptor_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, size_t(got));
    }
}

std::optional<std::string> readHostFile(const std::filesystem::path& file) {
    HostFileReader reader(file);
    if (!reader.isOpen()) {
        return std::nullopt;
    }
    return reader.readRest();
}

} // namespace wince::device
