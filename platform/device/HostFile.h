// Reading the host's files with the system's own calls. The device reads a few small files at
// every start, and C++ streams would first build their locale machinery for them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace wince::device {

class HostFileReader {
public:
    explicit HostFileReader(const std::filesystem::path& file);
    ~HostFileReader();
    HostFileReader(const HostFileReader&) = delete;
    HostFileReader& operator=(const HostFileReader&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // False when the file ends or fails before `size` bytes.
    bool readExactly(void* into, size_t size);
    // From where reading stands to the end; nothing when reading fails.
    std::optional<std::string> readRest();

private:
    int descriptor_;
};

// The whole file; nothing when it cannot be read.
std::optional<std::string> readHostFile(const std::filesystem::path& file);

} // namespace wince::device
