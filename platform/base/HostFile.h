// Reading the host's files with the system's own calls. The device reads a few small files at
// every start, and C++ streams would first build their locale machinery for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace wince {

// Any file the user names (a pipe included), or one of the device's own files in its folder,
// which must be a regular file there: a link is never followed out of the folder, and a FIFO or
// a folder put in its place is refused at once.
enum class HostFileKind { Any, DeviceOwn };

// Opens `file` with these flags (O_CREAT and the like allowed) as a regular file, not through a
// link and without waiting; the descriptor, or -1 with the reason in `error`.
int openRegularFile(const std::filesystem::path& file, int flags, std::string* error);

// Writes all of `data`; false when the file takes no more.
bool writeAll(int descriptor, const void* data, size_t size);

class HostFileReader {
public:
    explicit HostFileReader(const std::filesystem::path& file,
                            HostFileKind kind = HostFileKind::Any);
    ~HostFileReader();
    HostFileReader(const HostFileReader&) = delete;
    HostFileReader& operator=(const HostFileReader&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // Why it did not open.
    const std::string& failure() const { return failure_; }
    // Of the open file: its size and last change, in nanoseconds since 1970.
    uint64_t size() const { return size_; }
    int64_t modified() const { return modified_; }

    // False when the file ends or fails before `size` bytes.
    bool readExactly(void* into, size_t size);
    // From where reading stands to the end; nothing when reading fails.
    std::optional<std::string> readRest();

private:
    std::string failure_; // before the descriptor, whose opening fills it
    int descriptor_;
    uint64_t size_ = 0;
    int64_t modified_ = 0;
};

// The whole file; nothing, with the reason in `error` when one is given, when it cannot be read.
std::optional<std::string> readHostFile(const std::filesystem::path& file,
                                        HostFileKind kind = HostFileKind::Any,
                                        std::string* error = nullptr);

} // namespace wince
