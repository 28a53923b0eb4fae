// The process's kernel object handles: open files, file searches and whatever else the layer
// hands out as a HANDLE. A handle is a small number, never null and never
// INVALID_HANDLE_VALUE, and is not reused while the process runs.
#pragma once

#include <windef.h>

#include <memory>

namespace wince::kernel {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // File searches have their own closing call (FindClose); everything else closes with
    // CloseHandle.
    virtual bool closesWithCloseHandle() const { return true; }
};

HANDLE addHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> objectOf(HANDLE handle);
// Removes the handle; the object goes when its last user lets it go.
void removeHandle(HANDLE handle);

template <typename Object>
std::shared_ptr<Object> objectOf(HANDLE handle) {
    return std::dynamic_pointer_cast<Object>(objectOf(handle));
}

} // namespace wince::kernel
