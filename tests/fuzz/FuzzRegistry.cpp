/*
 * Feeds arbitrary bytes to the registry as its registry.db file, then uses the Win32 registry
 * calls on whatever comes of it. One TestDevice serves the whole run, so each input first closes
 * the registry and replaces the store. A bounded walk then reads keys and values, and a create,
 * write, query and delete sequence follows. When opening the key reports ERROR_BADDB, the file
 * must still hold the input byte for byte.
 */
#include "platform/device/TestDevice.h"
#include "platform/kernel/Registry.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<wince::test::TestDevice> device;

constexpr DWORD enumerationLimit = 64;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values are read at depths 0 to 4, but subkeys are opened only from depths 0 to 3. A value that
// fails for another reason, such as being too large for the buffer, is passed over, and the index
// limit still ends the loop.
void walk(HKEY key, int depth) {
    WCHAR name[256];
    BYTE data[512];
    for (DWORD index = 0; index < enumerationLimit; ++index) {
        DWORD length = 256, size = sizeof data, type = 0;
        if (RegEnumValueW(key, index, name, &length, nullptr, &type, data, &size) ==
            ERROR_NO_MORE_ITEMS) {
            break;
        }
    }
    for (DWORD index = 0; depth < 4 && index < enumerationLimit; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)) {
            break;
        }
        HKEY child;
        if (RegOpenKeyExW(key, name, 0, 0, &child) == ERROR_SUCCESS) {
            walk(child, depth + 1);
            RegCloseKey(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device = std::make_unique<wince::test::TestDevice>();
    return 0;
}

// Whatever registry.db holds, the registry answers with a result, never a crash; a store it
// refuses as damaged is left exactly as it was.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wince::kernel::closeRegistry();
    auto file = device->root() / "registry.db";
    // The empty suffix removes the store itself. The others are SQLite's side files, which could
    // otherwise carry one input's state into the next.
    for (auto suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix);
    }
    std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << original;

    walk(HKEY_LOCAL_MACHINE, 0);
    HKEY key;
    LONG opened = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora", 0, nullptr, 0,
                                  0, nullptr, &key, nullptr);
    if (opened == ERROR_BADDB) {
        wince::kernel::closeRegistry();
        if (bytesOf(file) != original) {
            __builtin_trap();
        }
        return 0;
    }
    if (opened == ERROR_SUCCESS) {
        DWORD value = 7;
        RegSetValueExW(key, u"velmoraVersion", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
        DWORD size = sizeof value;
        // The name differs in case from the one written, so a successful query must find the same
        // value.
        if (RegQueryValueExW(key, u"VELMORAVERSION", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
            value != 7) {
            __builtin_trap();
        }
        RegCloseKey(key);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE");
    }
    return 0;
}
