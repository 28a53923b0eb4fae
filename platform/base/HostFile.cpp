/*
 * Works on plain POSIX descriptors, in loops that carry on after short transfers and after signals
 * (EINTR). A reader opens its file in the constructor and closes it in the destructor. Its
 * readExactly and readRest move the same file position, so a caller can take a header with the
 * first and the remainder with the second. readHostFile opens, reads to the end and closes in one
 * call.
 */
#include "HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wince {

namespace {

int openAny(const std::filesystem::path& file, std::string* error) {
    int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = "cannot read " + file.string() + ": " + strerror(errno);
    }
    return descriptor;
}

} // namespace

int openRegularFile(const std::filesystem::path& file, int flags, std::string* error) {
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP, and O_NONBLOCK keeps a
    // FIFO from waiting for its other end. The mode 0644 counts only when O_CREAT makes the file.
    int descriptor = open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        *error =
            file.string() + (errno == ELOOP ? " is a link, and a device's own files are "
                                              "files in its folder"
                                            : std::string(": cannot open it: ") + strerror(errno));
        return -1;
    }
    struct stat info;
    // The type is read from the open descriptor, not from the path, so the file checked is the
    // file returned. Non-blocking mode served only the open and is cleared again here.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        *error = file.string() + " is not a regular file";
        return -1;
    }
    return descriptor;
}

bool writeAll(int descriptor, const void* data, size_t size) {
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since retrying it could loop for ever.
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

HostFileReader::HostFileReader(const std::filesystem::path& file, HostFileKind kind)
    : descriptor_(kind == HostFileKind::DeviceOwn ? openRegularFile(file, O_RDONLY, &failure_)
                                                  : openAny(file, &failure_)) {
    struct stat info;
    // If fstat fails, the reader stays open with size and time left at 0.
    if (descriptor_ >= 0 && fstat(descriptor_, &info) == 0) {
        size_ = uint64_t(info.st_size);
        modified_ = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
}

HostFileReader::~HostFileReader() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

bool HostFileReader::readExactly(void* into, size_t size) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        ssize_t got = read(descriptor_, bytes, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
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

std::optional<std::string> readHostFile(const std::filesystem::path& file, HostFileKind kind,
                                        std::string* error) {
    HostFileReader reader(file, kind);
    // An empty file gives an empty string, not nothing, so only a failure fills the error.
    auto text = reader.isOpen() ? reader.readRest() : std::nullopt;
    if (!text && error) {
        *error = reader.isOpen() ? "cannot read " + file.string() : reader.failure();
    }
    return text;
}

} // namespace wince
