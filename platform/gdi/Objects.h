// GDI objects and their handles. Every object lives in one table owned by this file; a handle is
// a number that is never reused, so a deleted handle stays invalid.
#pragma once

#include <windows.h>

#include <memory>

namespace wince::gdi {

class GdiObject {
public:
    explicit GdiObject(DWORD type) : type_(type) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    DWORD type() const { return type_; }
    HGDIOBJ handle() const { return handle_; }

    // Stock objects are never deleted.
    bool stock() const { return stock_; }
    void makeStock() { stock_ = true; }

    // How many DCs hold this object selected; a selected object cannot be deleted.
    int selections() const { return selections_; }
    void addSelection() { ++selections_; }
    void removeSelection() { --selections_; }

private:
    friend HGDIOBJ addObject(std::unique_ptr<GdiObject> object);
    DWORD type_;
    HGDIOBJ handle_ = nullptr;
    bool stock_ = false;
    int selections_ = 0;
};

// Takes ownership and returns the object's new handle.
HGDIOBJ addObject(std::unique_ptr<GdiObject> object);

// The object behind a handle, or null for an unknown handle.
GdiObject* findObject(HGDIOBJ handle);

// Destroys the object and invalidates its handle.
void removeObject(HGDIOBJ handle);

// The object behind a handle when it is of type T; otherwise null with ERROR_INVALID_HANDLE.
template <typename T>
T* findAs(const void* handle) {
    GdiObject* object = findObject(const_cast<void*>(handle));
    T* typed = dynamic_cast<T*>(object);
    if (!typed) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return typed;
}

template <typename T, typename... Args>
T* makeObject(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    addObject(std::move(object));
    return raw;
}

} // namespace wince::gdi
