// What every object of the Imaging component shares: its reference count, the module's count of
// live objects (for DllCanUnloadNow), and an owning pointer for the WIC objects it holds.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <utility>

// Objects alive in this module; the module may be unloaded when none is.
LONG liveObjects();

class Counted {
public:
    ULONG addRef() { return ULONG(InterlockedIncrement(&references_)); }
    ULONG release() {
        ULONG left = ULONG(InterlockedDecrement(&references_));
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    Counted();
    virtual ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    LONG references_ = 1;
};

// Holds one reference of a COM object and gives it back when it goes.
template <typename Interface>
class Ref {
public:
    Ref() = default;
    explicit Ref(Interface* held) : held_(held) {}
    Ref(const Ref& other) : held_(other.held_) {
        if (held_) {
            held_->AddRef();
        }
    }
    Ref& operator=(Ref other) {
        std::swap(held_, other.held_);
        return *this;
    }
    ~Ref() {
        if (held_) {
            held_->Release();
        }
    }

    Interface* get() const { return held_; }
    Interface* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }
    // For a call that hands out a new reference; what was held is given back first.
    Interface** put() {
        *this = Ref();
        return &held_;
    }
    // Hands the reference to the caller.
    Interface* detach() {
        Interface* held = held_;
        held_ = nullptr;
        return held;
    }

private:
    Interface* held_ = nullptr;
};

// The usual end of a QueryInterface: the interface with a new reference, or E_NOINTERFACE.
template <typename Interface>
HRESULT handOut(Interface* found, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = found;
    if (found == nullptr) {
        return E_NOINTERFACE;
    }
    found->AddRef();
    return S_OK;
}
