// imaging.dll as an in-process COM server: its class object, its registration under
// CLSID_ImagingFactory, and the identifiers it uses, defined here once for the module.
#include <initguid.h>

#include "ComObject.h"
#include "Factory.h"

#include <imaging.h>
#include <olectl.h>
#include <wincodec.h>

namespace {

// Counted's constructor and destructor move liveCount, and LockServer moves serverLocks. Both must
// be zero before the DLL may unload. They change through interlocked calls because objects may
// live on several threads.
LONG liveCount = 0;
LONG serverLocks = 0;

// Has no state and is not Counted, so a client holding only the class object does not keep the
// module loaded; LockServer is the way to do that.
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        bool known = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory);
        return handOut(known ? static_cast<IClassFactory*>(this) : nullptr, object);
    }
    // The one class object lives as long as the module.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    // Together with AddRef's 2, a constant that never reaches zero, since the object is static and
    // must not be deleted.
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // Aggregation is refused whatever interface was asked for; the caller's pointer is already
        // null by then.
        return outer ? CLASS_E_NOAGGREGATION : Factory::create(iid, object);
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? InterlockedIncrement(&serverLocks) : InterlockedDecrement(&serverLocks);
        return S_OK;
    }
};

ClassFactory classFactory;

// Finds the module by an address inside it, as a null module name would give the host program
// instead. The unchanged-refcount flag means the handle needs no FreeLibrary.
HMODULE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

// "CLSID\{...}" of the factory's class.
bool classKeyPath(WCHAR (&path)[64]) {
    lstrcpyW(path, L"CLSID\\");
    // The GUID text starts at index 6, over the terminator of the six-character prefix. It takes
    // 38 characters and a terminator, so 45 of the 64 are used.
    return StringFromGUID2(CLSID_ImagingFactory, path + 6, 64 - 6) != 0;
}

LSTATUS setString(HKEY key, LPCWSTR name, LPCWSTR value) {
    // The registry wants bytes, including the terminator: "Both" is (4 + 1) * 2 = 10. A null name
    // sets the key's default value.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          DWORD((lstrlenW(value) + 1) * sizeof(WCHAR)));
}

} // namespace

Counted::Counted() {
    InterlockedIncrement(&liveCount);
}

Counted::~Counted() {
    InterlockedDecrement(&liveCount);
}

LONG liveObjects() {
    return liveCount;
}

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!IsEqualCLSID(clsid, CLSID_ImagingFactory)) {
        if (object) {
            *object = nullptr;
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // The class object answers for itself, so an interface other than IUnknown and IClassFactory
    // is refused here.
    return classFactory.QueryInterface(iid, object);
}

HRESULT WINAPI DllCanUnloadNow() {
    return liveObjects() == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

// The objects are used from whichever thread made them, so the class takes either apartment.
HRESULT WINAPI DllRegisterServer() {
    WCHAR classPath[64];
    WCHAR modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameW(thisModule(), modulePath, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut short, and registering it would point COM
    // at the wrong file.
    if (!classKeyPath(classPath) || length == 0 || length >= MAX_PATH) {
        return SELFREG_E_CLASS;
    }
    HKEY classKey = nullptr, serverKey = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, classPath, 0, nullptr, 0, KEY_WRITE,
                                     nullptr, &classKey, nullptr);
    if (status == ERROR_SUCCESS) {
        setString(classKey, nullptr, L"Imaging factory over WIC");
        status = RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr,
                                 &serverKey, nullptr);
        // The subkey's handle stays valid after its parent is closed. Closing here covers both
        // outcomes of creating the subkey.
        RegCloseKey(classKey);
    }
    if (status == ERROR_SUCCESS) {
        // COM loads the DLL from the default value of InprocServer32, so failing to write it fails
        // the registration, unlike the descriptive name above.
        status = setString(serverKey, nullptr, modulePath);
        if (status == ERROR_SUCCESS) {
            status = setString(serverKey, L"ThreadingModel", L"Both");
        }
        RegCloseKey(serverKey);
    }
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT WINAPI DllUnregisterServer() {
    WCHAR classPath[64];
    if (!classKeyPath(classPath)) {
        return SELFREG_E_CLASS;
    }
    LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, classPath);
    // A key that is already gone counts as success, so unregistering twice does no harm.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

} // extern "C"
