/*
 * Maps handle numbers to shared kernel objects in one process-wide table guarded by a mutex.
 * addHandle gives out rising numbers, objectOf returns a share that keeps the object alive for the
 * caller, and removeHandle drops the table's share.
 */
#include "Handles.h"

#include <map>
#include <mutex>

namespace wince::kernel {

namespace {

// Multiples of four, as Windows hands them out, well away from the small values a program
// might pass by mistake.
constexpr uintptr_t firstHandle = 0x1000;
constexpr uintptr_t handleStep = 4;

struct HandleTable {
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = firstHandle;
};

HandleTable& table() {
    static HandleTable handles;
    return handles;
}

} // namespace

HANDLE addHandle(std::shared_ptr<KernelObject> object) {
    auto& handles = table();
    std::lock_guard guard(handles.lock);
    uintptr_t value = handles.next;
    handles.next += handleStep;
    handles.objects[value] = std::move(object);
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> objectOf(HANDLE handle) {
    auto& handles = table();
    std::lock_guard guard(handles.lock);
    auto found = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == handles.objects.end() ? nullptr : found->second;
}

void removeHandle(HANDLE handle) {
    // Declared before the guard so that it is destroyed after it. If this is the last share, the
    // object's destructor runs with the lock released and can use the table without a deadlock.
    std::shared_ptr<KernelObject> last;
    auto& handles = table();
    std::lock_guard guard(handles.lock);
    auto found = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found != handles.objects.end()) {
        last = std::move(found->second);
        handles.objects.erase(found);
    }
}

} // namespace wince::kernel
