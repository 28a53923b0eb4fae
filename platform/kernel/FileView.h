// A read-only view of a whole open file, for a reader that looks at a large file in many small
// places (a font). The file stays open while the view lives, so that this process can neither
// change nor delete it meanwhile, as with a file mapped on the platform.
#pragma once

#include <windef.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wince::kernel {

class OpenFile;

class FileView {
public:
    // The whole of a file opened for reading; null, with the last error set, when the handle
    // is no such file or the file is empty or cannot be mapped.
    static std::unique_ptr<FileView> ofFile(HANDLE file);
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    FileView(std::shared_ptr<OpenFile> file, const uint8_t* data, size_t size);

    std::shared_ptr<OpenFile> file_;
    const uint8_t* data_;
    size_t size_;
};

} // namespace wince::kernel
