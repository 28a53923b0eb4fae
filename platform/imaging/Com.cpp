// COM basics of ole32: initialisation per thread, in-process object creation, task memory.
#include "ImagingPrivate.h"

#include "platform/kernel/Trace.h"

#include <objbase.h>

#include <cstdlib>

namespace {

// COM is initialised per thread; the first call fixes the thread's concurrency model.
struct ThreadApartment {
    unsigned initializations = 0;
    DWORD model = COINIT_MULTITHREADED;
};
thread_local ThreadApartment apartment;

constexpr DWORD concurrencyModels = COINIT_MULTITHREADED | COINIT_APARTMENTTHREADED;

HRESULT initialize(LPVOID reserved, DWORD flags) {
    if (reserved || (flags & ~concurrencyModels)) {
        return E_INVALIDARG;
    }
    if (apartment.initializations > 0) {
        if (apartment.model != flags) {
            return RPC_E_CHANGED_MODE;
        }
        ++apartment.initializations;
        return S_FALSE;
    }
    apartment.model = flags;
    apartment.initializations = 1;
    return S_OK;
}

void uninitialize() {
    if (apartment.initializations > 0) {
        --apartment.initializations;
    }
}

HRESULT createInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (apartment.initializations == 0) {
        return CO_E_NOTINITIALIZED;
    }
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    // The only class registered is the in-process Imaging factory.
    if (clsid != CLSID_ImagingFactory || !(context & CLSCTX_INPROC_SERVER)) {
        return REGDB_E_CLASSNOTREG;
    }
    return wince::imaging::createImagingFactory(iid, object);
}

LPVOID taskMemAlloc(SIZE_T bytes) {
    return malloc(bytes ? bytes : 1);
}

LPVOID taskMemRealloc(LPVOID memory, SIZE_T bytes) {
    if (bytes == 0) {
        free(memory);
        return nullptr;
    }
    return realloc(memory, bytes);
}

} // namespace

using wince::trace::Channel;
using wince::trace::traced;
using wince::trace::tracedVoid;

extern "C" {

HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD flags) {
    return traced(Channel::ole, __func__, initialize(reserved, flags), reserved, flags);
}

void WINAPI CoUninitialize(void) {
    uninitialize();
    tracedVoid(Channel::ole, __func__);
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                LPVOID* object) {
    return traced(Channel::ole, __func__, createInstance(clsid, outer, context, iid, object), clsid,
                  outer, context, iid, object);
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) {
    return traced(Channel::ole, __func__, taskMemAlloc(bytes), bytes);
}

// The old block may be gone after the call, so its address is taken as a number before it.
LPVOID WINAPI CoTaskMemRealloc(LPVOID memory, SIZE_T bytes) {
    auto oldAddress = reinterpret_cast<uintptr_t>(memory);
    return traced(Channel::ole, __func__, taskMemRealloc(memory, bytes), oldAddress, bytes);
}

// Traced before the memory goes, as a freed pointer may not be used.
void WINAPI CoTaskMemFree(LPVOID memory) {
    tracedVoid(Channel::ole, __func__, memory);
    free(memory);
}

} // extern "C"
