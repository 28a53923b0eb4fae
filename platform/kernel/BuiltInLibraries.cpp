/*
 * Answers lookups of three built-in libraries and their exports with addresses from the shared
 * object that holds this code. A static table pairs each library's name with its export list, and
 * the address of a table entry serves as the module's identity: findBuiltInLibrary hands it out
 * and isBuiltInLibrary recognises it. builtInProc checks a name against the library's list before
 * it asks the dynamic loader, so a symbol that is not listed stays out of reach by name. An export
 * lookup that fails returns null with ERROR_PROC_NOT_FOUND as the last error.
 */
#include "BuiltInLibraries.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <dlfcn.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace wince::kernel {

namespace {

// This ordinal leads to a symbol that stands in no export list, so it can be had by number but not
// by name.
constexpr WORD shellPowerOffOrdinal = 2011;
constexpr char shellPowerOffSymbol[] = "wince_ShellPowerOffRequest";

// The kernel, window manager and GDI of the device, as this layer declares them.
constexpr const char* coredllExports[] = {
    // Kernel
    "GetTickCount", "GetCurrentThreadId", "GetCurrentProcessId", "Sleep",
    "InitializeCriticalSection", "DeleteCriticalSection", "EnterCriticalSection",
    "LeaveCriticalSection", "GetLastError", "SetLastError", "FormatMessageW", "LocalAlloc",
    "LocalFree", "CreateFileW", "ReadFile", "WriteFile", "SetFilePointer", "GetFileSize",
    "SetEndOfFile", "FlushFileBuffers", "CloseHandle", "GetFileAttributesW", "CreateDirectoryW",
    "RemoveDirectoryW", "CopyFileW", "MoveFileW", "DeleteFileW", "DeleteAndRenameFile",
    "FindFirstFileW", "FindNextFileW", "FindClose", "CreateMutexW", "ReleaseMutex",
    "WaitForSingleObject", "GetModuleFileNameW", "GetModuleHandleW", "LoadLibraryW",
    "GetProcAddressW", "FreeLibrary", "MultiByteToWideChar", "WideCharToMultiByte",
    "GetStringTypeW", "RegCreateKeyExW", "RegOpenKeyExW", "RegQueryValueExW", "RegSetValueExW",
    "RegDeleteValueW", "RegDeleteKeyW", "RegEnumKeyExW", "RegEnumValueW", "RegCloseKey",
    "SetSystemPowerState",
    // Windows and messages
    "RegisterClassW", "UnregisterClassW", "CreateWindowExW", "DestroyWindow", "IsWindow",
    "IsWindowVisible", "DefWindowProcW", "ShowWindow", "UpdateWindow", "SetWindowPos", "MoveWindow",
    "SetFocus", "GetFocus", "SetForegroundWindow", "GetForegroundWindow", "GetActiveWindow",
    "GetClientRect", "GetWindowRect", "SetWindowLongW", "GetWindowLongW", "SetWindowLongPtrW",
    "GetWindowLongPtrW", "FindWindowW", "LoadIconW", "LoadCursorW", "GetSystemMetrics",
    "GetMessageW", "PeekMessageW", "PostMessageW", "SendMessageW", "PostThreadMessageW",
    "PostQuitMessage", "TranslateMessage", "DispatchMessageW", "SetTimer", "KillTimer",
    "InvalidateRect", "ValidateRect", "GetUpdateRgn", "GetUpdateRect", "BeginPaint", "EndPaint",
    "GetDC", "ReleaseDC", "FillRect", "DrawTextW", "MessageBoxW", "SetRect", "SetRectEmpty",
    "IsRectEmpty", "IntersectRect", "UnionRect", "OffsetRect", "PtInRect", "EqualRect",
    // GDI
    "CreateCompatibleDC", "DeleteDC", "SelectObject", "GetCurrentObject", "GetObjectW",
    "GetObjectType", "DeleteObject", "GetStockObject", "GetDeviceCaps", "CreateCompatibleBitmap",
    "CreateBitmap", "CreateDIBSection", "GetDIBColorTable", "SetDIBColorTable", "SetDIBitsToDevice",
    "StretchDIBits", "BitBlt", "StretchBlt", "AlphaBlend", "MaskBlt", "PatBlt", "GetPixel",
    "SetPixel", "CreateSolidBrush", "SetTextColor", "GetTextColor", "SetBkColor", "GetBkColor",
    "SetBkMode", "GetBkMode", "CreateFontIndirectW", "GetTextExtentPoint32W", "AddFontResourceW",
    "CreateRectRgn", "CreateRectRgnIndirect", "SetRectRgn", "CombineRgn", "GetRgnBox",
    "GetRegionData", "PtInRegion"};

// An entry here is only half of an export: the shared object must also export a symbol of exactly
// this spelling, without C++ name mangling, or symbol() fails.
constexpr const char* aygshellExports[] = {"SHFullScreen", "SHInitExtraControls", "SipShowIM",
                                           "SipGetInfo"};

constexpr const char* ole32Exports[] = {"CoInitializeEx", "CoUninitialize",   "CoCreateInstance",
                                        "CoTaskMemAlloc", "CoTaskMemRealloc", "CoTaskMemFree"};

const BuiltInLibrary builtInLibraries[] = {
    {u"coredll", coredllExports},
    {u"aygshell", aygshellExports},
    {u"ole32", ole32Exports},
};

// Tied to the order of the table above. Moving aygshell from index 1 would attach the power-off
// ordinal to another library.
const BuiltInLibrary& aygshell = builtInLibraries[1];

std::u16string_view withoutPrefix(std::u16string_view name, std::u16string_view prefix) {
    if (name.size() >= prefix.size() && equalsIgnoreCase(name.substr(0, prefix.size()), prefix)) {
        name.remove_prefix(prefix.size());
    }
    return name;
}

// The length test must come first. For a three-letter name and ".dll", 3 - 4 would wrap to a huge
// offset and substr would throw.
std::u16string_view withoutSuffix(std::u16string_view name, std::u16string_view suffix) {
    if (name.size() >= suffix.size() &&
        equalsIgnoreCase(name.substr(name.size() - suffix.size()), suffix)) {
        name.remove_suffix(suffix.size());
    }
    return name;
}

// libwince.so itself, where every built-in export lives.
void* layerLibrary() {
    // Runs once, on first use, and the outcome is kept, a null one included.
    static void* self = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&builtInProc), &info);
        // RTLD_NOLOAD yields a handle to the copy already in memory and never loads another. The
        // handle is not closed, so it stays valid for later lookups.
        return info.dli_fname ? dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    }();
    return self;
}

FARPROC symbol(const char* name) {
    // The null test matters because dlsym takes a null handle as RTLD_DEFAULT on some platforms
    // and would then search every loaded library.
    void* address = layerLibrary() ? dlsym(layerLibrary(), name) : nullptr;
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return reinterpret_cast<FARPROC>(address);
}

} // namespace

const BuiltInLibrary* findBuiltInLibrary(std::u16string_view name) {
    // "\Windows\CoreDll.DLL" loses its folder, then its extension, and "CoreDll" matches coredll.
    // A path in another folder keeps that folder and so matches nothing.
    name = withoutSuffix(withoutPrefix(withoutPrefix(name, u"\\Windows\\"), u"/Windows/"), u".dll");
    for (const auto& library : builtInLibraries) {
        if (equalsIgnoreCase(library.name, name)) {
            return &library;
        }
    }
    return nullptr;
}

bool isBuiltInLibrary(const void* module) {
    // Only addresses are compared and module is never read through, so any pointer may be asked
    // about; null gives false.
    return std::any_of(std::begin(builtInLibraries), std::end(builtInLibraries),
                       [&](const BuiltInLibrary& library) { return &library == module; });
}

FARPROC builtInProc(const BuiltInLibrary& library, LPCWSTR nameOrOrdinal) {
    // This test must come before the argument is read as text, since an ordinal is a small number
    // in a pointer's place. A null name counts as ordinal 0 and is not found.
    if (IS_INTRESOURCE(nameOrOrdinal)) {
        // Compares identity, not the name, so the caller must pass the table's own entry; a copy
        // of it would not match.
        if (&library == &aygshell && LOWORD(nameOrOrdinal) == shellPowerOffOrdinal) {
            return symbol(shellPowerOffSymbol);
        }
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string name = toUtf8(wideView(nameOrOrdinal));
    // Unlike library names, export names must match in case: "getdc" does not find "GetDC".
    auto exported = std::find(library.exports.begin(), library.exports.end(), name);
    if (exported == library.exports.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return symbol(*exported);
}

std::u16string builtInPath(const BuiltInLibrary& library) {
    // findBuiltInLibrary turns this path back into the same entry.
    return u"\\Windows\\" + std::u16string(library.name) + u".dll";
}

} // namespace wince::kernel
