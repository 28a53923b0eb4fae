// Modules: the program itself, the built-in libraries of the platform, and shared objects loaded
// from the device with LoadLibraryW.
#include "BuiltInLibraries.h"
#include "Paths.h"
#include "SharedObjectFile.h"
#include "Trace.h"
#include "platform/base/Unicode.h"
#include "platform/device/Device.h"

#include <windows.h>

#include <dlfcn.h>

#include <algorithm>
#include <list>
#include <mutex>

namespace fs = std::filesystem;
using wince::device::Device;
using namespace wince::kernel;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

// The program's module handle only has to be unique and never null.
struct ProgramModule {
    int unused = 0;
} program;

// The address of an entry is the HMODULE the program gets, so an entry must not be copied or moved
// while a handle to it is in use.
struct LoadedModule {
    std::u16string devicePath;
    // Identifies the file: load compares it to recognise an object that is already in the table.
    fs::path hostPath;
    void* library;
    // Successful loads not yet matched by freeLibrary; an entry in the table has at least 1, and
    // reaching 0 removes it.
    int references;
};

struct ModuleTable {
    // Held by every caller of findLoaded, findLoadedByName and load for as long as it uses the
    // entry, since another thread's freeLibrary could otherwise destroy it.
    std::mutex lock;
    std::list<LoadedModule> loaded; // a list, so that handles (addresses) stay put
};

ModuleTable& modules() {
    static ModuleTable table;
    return table;
}

// A handle is the plain address of one of three things: the program object, a BuiltInLibrary or a
// LoadedModule. Code that gets a handle must find out which before casting it back.
HMODULE handleOf(const void* module) {
    return reinterpret_cast<HMODULE>(const_cast<void*>(module));
}

HMODULE programHandle() {
    return handleOf(&program);
}

// The platform compares modules by file name without folder or extension.
std::u16string baseName(std::u16string_view path) {
    auto components = splitDevicePath(path);
    std::u16string name = components.empty() ? std::u16string() : components.back();
    // Only the last dot counts: "\App\codec.v2.dll" gives "codec.v2".
    size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

bool hasFolder(std::u16string_view name) {
    return name.find_first_of(u"\\/") != name.npos;
}

// Compares addresses and never reads through the handle, so a null or already freed one simply
// finds nothing.
LoadedModule* findLoaded(ModuleTable& table, HMODULE module) {
    for (auto& loaded : table.loaded) {
        if (handleOf(&loaded) == module) {
            return &loaded;
        }
    }
    return nullptr;
}

LoadedModule* findLoadedByName(ModuleTable& table, std::u16string_view name) {
    for (auto& loaded : table.loaded) {
        if (wince::equalsIgnoreCase(baseName(loaded.devicePath), baseName(name))) {
            return &loaded;
        }
    }
    return nullptr;
}

std::u16string withDefaultExtension(std::u16string_view name) {
    std::u16string file(name);
    // The names are equal only when the last component has no dot: "codec" becomes "codec.dll",
    // while "codec.cpl" stays, and so does "codec.", whose final dot keeps the extension away.
    if (baseName(file) == splitDevicePath(file).back()) {
        file += u".dll";
    }
    return file;
}

std::u16string programFolder() {
    Device* device = Device::current();
    std::u16string path = device ? device->programPath() : std::u16string();
    size_t slash = path.find_last_of(u"\\/");
    // The trailing separator is kept because locate appends the file name directly:
    // "\App\game.exe" gives "\App\". Without a device or a separator the root is used.
    return slash == std::u16string::npos ? u"\\" : path.substr(0, slash + 1);
}

// A name without a folder is looked for beside the program, then in \Windows, as on the device.
fs::path locate(std::u16string_view name, uint32_t& error) {
    std::u16string file = withDefaultExtension(name);
    if (hasFolder(file)) {
        fs::path host = hostPathOf(file, &error);
        // Both kinds of not found become the module error; others, such as an invalid name, reach
        // the caller unchanged, and so does success.
        error = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_MOD_NOT_FOUND
                                                                               : error;
        return host;
    }
    for (const std::u16string& folder : {programFolder(), std::u16string(u"\\Windows\\")}) {
        if (fs::path host = hostPathOf(folder + file, &error); !host.empty()) {
            return host;
        }
    }
    // Replaces whatever the last folder tried reported, so a bare name that cannot be mapped in
    // either folder always fails with this one error.
    error = ERROR_MOD_NOT_FOUND;
    return {};
}

HMODULE fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// The caller holds the table's lock. Matching on the host path lets different spellings, or a link
// and its target, share one entry and one count.
HMODULE load(ModuleTable& table, const fs::path& host) {
    for (auto& loaded : table.loaded) {
        if (loaded.hostPath == host) {
            ++loaded.references;
            return handleOf(&loaded);
        }
    }
    // Comes before dlopen, which already runs the object's initialisers.
    if (uint32_t error = checkSharedObject(host)) {
        return fail(error);
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
    // keeps the object's symbols out of the lookups of other objects and of the handle
    // programLibrary returns.
    void* library = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return fail(ERROR_MOD_NOT_FOUND); // something it needs is missing
    }
    // The device path is derived from the resolved host file, not from the requested name. If
    // alias.dll links to real.dll, a later load of "alias" misses in findLoadedByName but still
    // meets this entry in load.
    table.loaded.push_back({devicePathOf(host), host, library, 1});
    return handleOf(&table.loaded.back());
}

// False only for a handle that belongs to no module. A null handle means the program, whose name
// is empty when there is no device.
bool moduleFileName(HMODULE module, std::u16string& name) {
    if (!module || module == programHandle()) {
        Device* device = Device::current();
        name = device ? device->programPath() : std::u16string();
        return true;
    }
    if (isBuiltInLibrary(module)) {
        name = builtInPath(*reinterpret_cast<const BuiltInLibrary*>(module));
        return true;
    }
    auto& table = modules();
    std::lock_guard guard(table.lock);
    LoadedModule* loaded = findLoaded(table, module);
    name = loaded ? loaded->devicePath : std::u16string();
    return loaded != nullptr;
}

// A short buffer gets as much of the name as fits with its terminator, as desktop Windows does.
DWORD copyTruncated(const std::u16string& name, LPWSTR target, DWORD size) {
    if (!target || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The size is at least 1 here, so the subtraction cannot wrap. With size 5, a name of 4
    // characters is copied whole and returns 4; one of 10 is cut to 4 and returns 5, so a result
    // equal to the size means truncation.
    size_t copied = std::min<size_t>(name.size(), size - 1);
    name.copy(target, copied);
    target[copied] = 0;
    if (copied < name.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}

void* programLibrary() {
    // A null path gives the handle of the running program itself; it is opened once and kept.
    static void* self = dlopen(nullptr, RTLD_NOW);
    return self;
}

HMODULE loadLibrary(LPCWSTR name) {
    if (!name || !*name) {
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string_view view = wince::wideView(name);
    // Built-in libraries come first, so they win over a file of the same name, and they are not
    // counted.
    if (const BuiltInLibrary* library = findBuiltInLibrary(view)) {
        return handleOf(library);
    }
    auto& table = modules();
    std::lock_guard guard(table.lock);
    // A name with a folder may mean another file with the same base name, so it skips this
    // shortcut and is compared by host path in load.
    if (LoadedModule* loaded = hasFolder(view) ? nullptr : findLoadedByName(table, view)) {
        ++loaded->references;
        return handleOf(loaded);
    }
    uint32_t error = ERROR_SUCCESS;
    fs::path host = locate(view, error);
    return host.empty() ? fail(error) : load(table, host);
}

BOOL freeLibrary(HMODULE module) {
    // Neither kind is counted by loadLibrary, so there is nothing to release.
    if (module == programHandle() || isBuiltInLibrary(module)) {
        return TRUE;
    }
    auto& table = modules();
    std::lock_guard guard(table.lock);
    LoadedModule* loaded = findLoaded(table, module);
    if (!loaded) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--loaded->references == 0) {
        dlclose(loaded->library);
        // Ends the life of the handle; the entry is matched by address, and the pointer must not
        // be used afterwards.
        table.loaded.remove_if([&](const LoadedModule& entry) { return &entry == loaded; });
    }
    return TRUE;
}

// Loaded shared objects answer by name only: they carry no ordinals.
FARPROC getProcAddress(HMODULE module, LPCWSTR name) {
    if (isBuiltInLibrary(module)) {
        return builtInProc(*reinterpret_cast<const BuiltInLibrary*>(module), name);
    }
    auto& table = modules();
    std::lock_guard guard(table.lock);
    LoadedModule* loaded = findLoaded(table, module);
    // Unlike in moduleFileName, a null handle does not stand for the program here and ends in
    // ERROR_INVALID_HANDLE.
    void* library = loaded                      ? loaded->library
                    : module == programHandle() ? programLibrary()
                                                : nullptr;
    if (!library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An ordinal is a small number passed in place of the pointer, so it must be ruled out before
    // the name is read: ordinal 5 would be read as address 5. It ends as ERROR_PROC_NOT_FOUND.
    void* address = IS_INTRESOURCE(name)
                        ? nullptr
                        : dlsym(library, wince::toUtf8(wince::wideView(name)).c_str());
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return reinterpret_cast<FARPROC>(address);
}

// Adds no reference, so the handle lasts only as long as some loadLibrary reference does. Loaded
// modules are matched by base name even when the name has a folder.
HMODULE getModuleHandle(LPCWSTR name) {
    if (!name) {
        return programHandle();
    }
    if (const BuiltInLibrary* library = findBuiltInLibrary(wince::wideView(name))) {
        return handleOf(library);
    }
    auto& table = modules();
    std::lock_guard guard(table.lock);
    if (LoadedModule* loaded = findLoadedByName(table, wince::wideView(name))) {
        return handleOf(loaded);
    }
    return fail(ERROR_MOD_NOT_FOUND);
}

DWORD getModuleFileName(HMODULE module, LPWSTR fileName, DWORD size) {
    std::u16string name;
    if (!moduleFileName(module, name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return copyTruncated(name, fileName, size);
}

} // namespace

extern "C" {

// The call to loadLibrary is an argument, so the work is finished before traced is entered; the
// other exports follow the same pattern.
HMODULE WINAPI LoadLibraryW(LPCWSTR name) {
    return traced(Channel::module, __func__, loadLibrary(name), name);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    return traced(Channel::module, __func__, freeLibrary(module), module);
}

FARPROC WINAPI GetProcAddressW(HMODULE module, LPCWSTR name) {
    return traced(Channel::module, __func__, getProcAddress(module, name), module, name);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
    return traced(Channel::module, __func__, getModuleHandle(name), name);
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    return traced(Channel::module, __func__, getModuleFileName(module, fileName, size), module,
                  fileName, size);
}

} // extern "C"
