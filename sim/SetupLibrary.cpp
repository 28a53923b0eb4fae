/*
 * Loads a setup library and looks up its four entry points, giving the caller either an object
 * with all of them set or null and a reason. The object owns the module, so the pointers are good
 * only while it lives.
 */
#include "SetupLibrary.h"

#include "DeviceSession.h"

#include "platform/base/Unicode.h"

namespace wmsim {

namespace {

template <typename Function>
bool findExport(HMODULE module, const char16_t* name, Function& function, std::string* error) {
    // Through the generic function pointer type: a FARPROC has no real signature.
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
    if (!function) {
        *error = "the setup library lacks the entry point " + wince::toUtf8(name);
    }
    return function != nullptr;
}

} // namespace

std::unique_ptr<SetupLibrary> SetupLibrary::load(std::u16string_view devicePath,
                                                 std::string* error) {
    std::u16string path(devicePath);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        *error = "cannot load the setup library " + wince::toUtf8(path) + ": " +
                 errorText(GetLastError());
        return nullptr;
    }
    // The object owns the module from here on, so a return for a missing entry point frees it
    // through the destructor.
    std::unique_ptr<SetupLibrary> library(new SetupLibrary(module));
    if (!findExport(module, u"Install_Init", library->installInit, error) ||
        !findExport(module, u"Install_Exit", library->installExit, error) ||
        !findExport(module, u"Uninstall_Init", library->uninstallInit, error) ||
        !findExport(module, u"Uninstall_Exit", library->uninstallExit, error)) {
        return nullptr;
    }
    return library;
}

// module_ is never null here, as load builds the object only after LoadLibraryW succeeds.
SetupLibrary::~SetupLibrary() {
    FreeLibrary(module_);
}

} // namespace wmsim
