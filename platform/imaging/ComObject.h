// What every COM object of the layer shares: one reference count for all its interfaces, and
// QueryInterface answered from a table of the interfaces the object offers.
#pragma once

#include <objbase.h>

#include <atomic>
#include <initializer_list>
#include <utility>

namespace wince::com {

template <class... Interfaces>
class Object : public Interfaces... {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    // An object starts with one reference and deletes itself when the last one goes.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~Object() = default;

    using Offer = std::pair<const IID&, void*>;
    HRESULT answerQuery(REFIID iid, void** object, std::initializer_list<Offer> offers) {
        if (!object) {
            return E_POINTER;
        }
        for (const auto& offer : offers) {
            if (offer.first == iid) {
                *object = offer.second;
                AddRef();
                return S_OK;
            }
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> references_{1};
};

} // namespace wince::com
