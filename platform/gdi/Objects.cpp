#include "Objects.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace wince::gdi {

namespace {

// Handles step by 4 from a value no pointer of the process is likely to share, so that a
// handle of another kind passed by mistake is not taken for a GDI object.
constexpr uintptr_t firstHandle = 0x4D000000;
constexpr uintptr_t handleStep = 4;

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    uintptr_t next = firstHandle;
};

Table& table() {
    static Table* instance = new Table; // outlives every static destructor that may free objects
    return *instance;
}

} // namespace

HGDIOBJ addObject(std::unique_ptr<GdiObject> object) {
    Table& objects = table();
    std::lock_guard guard(objects.lock);
    uintptr_t value = objects.next;
    objects.next += handleStep;
    object->handle_ = reinterpret_cast<HGDIOBJ>(value);
    HGDIOBJ handle = object->handle_;
    objects.objects.emplace(value, std::move(object));
    return handle;
}

GdiObject* findObject(HGDIOBJ handle) {
    Table& objects = table();
    std::lock_guard guard(objects.lock);
    auto found = objects.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == objects.objects.end() ? nullptr : found->second.get();
}

void removeObject(HGDIOBJ handle) {
    std::unique_ptr<GdiObject> doomed;
    {
        Table& objects = table();
        std::lock_guard guard(objects.lock);
        auto found = objects.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (found == objects.objects.end()) {
            return;
        }
        doomed = std::move(found->second);
        objects.objects.erase(found);
    }
}

} // namespace wince::gdi
