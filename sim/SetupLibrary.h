// A package's setup library, loaded on the device through the platform as the device's
// installer loads it, with the entry points the installer calls.
#pragma once

#include <ce_setup.h>

#include <memory>
#include <string>
#include <string_view>

namespace wmsim {

class SetupLibrary {
public:
    // Loads the library and finds all four entry points; nothing, with the reason, when the
    // file is not a library or lacks one of them.
    static std::unique_ptr<SetupLibrary> load(std::u16string_view devicePath, std::string* error);
    ~SetupLibrary();
    SetupLibrary(const SetupLibrary&) = delete;
    SetupLibrary& operator=(const SetupLibrary&) = delete;

    pfnINSTALL_INIT installInit = nullptr;
    pfnINSTALL_EXIT installExit = nullptr;
    pfnUNINSTALL_INIT uninstallInit = nullptr;
    pfnUNINSTALL_EXIT uninstallExit = nullptr;

private:
    explicit SetupLibrary(HMODULE module) : module_(module) {}
    HMODULE module_;
};

} // namespace wmsim
