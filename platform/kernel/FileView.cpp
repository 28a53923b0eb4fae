/*
 * Maps a whole open file read-only and ties the mapping's life to the view object. ofFile checks
 * the handle, the size and the mapping before it builds a view, so a view that exists has data.
 */
#include "FileView.h"

#include "HostErrors.h"
#include "OpenFiles.h"

#include <windows.h>

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>

namespace wince::kernel {

std::unique_ptr<FileView> FileView::ofFile(HANDLE handle) {
    auto file = objectOf<OpenFile>(handle);
    if (!file || !file->canRead()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    struct stat info {};
    if (fstat(file->descriptor(), &info) != 0) {
        SetLastError(errorFromErrno(errno));
        return nullptr;
    }
    if (info.st_size == 0) {
        SetLastError(ERROR_HANDLE_EOF); // nothing to map
        return nullptr;
    }
    size_t size = size_t(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file->descriptor(), 0);
    if (data == MAP_FAILED) {
        SetLastError(errorFromErrno(errno));
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<FileView>(
        new FileView(std::move(file), static_cast<const uint8_t*>(data), size));
}

FileView::FileView(std::shared_ptr<OpenFile> file, const uint8_t* data, size_t size)
    : file_(std::move(file)), data_(data), size_(size) {}

FileView::~FileView() {
    // This body runs before the members are destroyed, so the mapping goes before file_ lets go of
    // the file.
    munmap(const_cast<uint8_t*>(data_), size_);
}

} // namespace wince::kernel
