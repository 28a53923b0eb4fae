/*
 * Checks how libraries are loaded from the device, how their exports are found and how modules are
 * named and counted. The fixture plants copies of one probe library beside files that must be
 * refused, and the tests reach them through device paths or bare names. Built-in libraries need no
 * planted file; their exports are compared with the addresses dlsym finds in the test process
 * itself. Where an error code matters, the last error is first set to 0xdeadbeef, so a code left
 * by an earlier call cannot pass for the expected one.
 */
#include "FileFixture.h"
#include "HeaderScan.h"

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

using AddFunction = int (*)(int, int);

// Function addresses compared as plain addresses.
template <typename Function>
void* addressOf(Function function) {
    // GetProcAddressW, the declared functions and dlsym give pointers of different types. As void*
    // they can be compared with each other, and a looked-up address can be cast on to a callable
    // type such as AddFunction.
    return reinterpret_cast<void*>(function);
}

// Every test gets the same planted files, including those that only the refusal test loads. The
// rows of the tests depend on the exact names and places chosen in SetUp.
class Modules : public FileTest {
protected:
    void SetUp() override {
        // The mixed-case name matters: later tests load it in other spellings and still expect
        // this one back. The Windows folder is not made here, so the device must already have it,
        // or copy_file throws.
        fs::copy_file(MODULE_PROBE, device.root() / "Windows" / "Probe.dll");
        // This is the folder of the running program, \Program Files\Test\test.exe, and so the
        // first place searched for a bare name.
        fs::create_directories(device.root() / "Program Files" / "Test");
        fs::copy_file(MODULE_PROBE, device.root() / "Program Files" / "Test" / "Local.dll");
        // The text starts with the two letters of a real executable, so a loader that looked no
        // further than those would accept it.
        device.writeFile(u"\\Windows\\Text.dll", "MZ not a library");
        // A genuine program, but not a library: it has to be refused with the same error as the
        // text file.
        fs::copy_file(ENTRY_PROBE, device.root() / "Windows" / "Program.dll");
        // A folder whose name looks like a library's has to give an access error, not a missing
        // module.
        fs::create_directory(device.root() / "Windows" / "Folder.dll");
    }

    // The view is built from the returned length, which leaves out the terminator. If the call
    // fails and returns 0, the buffer is never read and the result is empty.
    static std::string fileNameOf(HMODULE module) {
        WCHAR name[MAX_PATH];
        DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
        return wince::toUtf8(std::u16string_view(name, length));
    }
};

// The functions the headers of the kernel, the window manager and GDI declare, which coredll.dll
// must export.
std::vector<std::string> coredllFunctionsOfTheHeaders() {
    std::vector<std::string> names;
    for (auto header : {"winbase.h", "winnls.h", "winreg.h", "pm.h", "winuser.h", "wingdi.h"}) {
        // The names come from the header text, so a function newly declared there is tested
        // without a change here.
        for (auto& name : header_scan::functions(header)) {
            // WinMain is declared like the others, but each program defines it, so no library can
            // export it.
            if (name != "WinMain")
                names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST_F(Modules, LoadsALibraryFromTheDeviceAndFindsItsExports) {
    HMODULE module = LoadLibraryW(u"\\Windows\\Probe.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    auto add = reinterpret_cast<AddFunction>(addressOf(GetProcAddressW(module, u"probe_add")));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(fileNameOf(module), "\\Windows\\Probe.dll");
    // A loaded module is found by its bare name in any case, with or without the extension.
    // GetModuleHandleW adds no reference, so the single FreeLibrary at the end is enough.
    EXPECT_EQ(GetModuleHandleW(u"PROBE.DLL"), module);
    EXPECT_EQ(GetModuleHandleW(u"probe"), module);

    // MAKEINTRESOURCEW puts a small number where a string pointer is expected. The lookup has to
    // notice this before it reads the name, and here it must report that the library has no such
    // ordinal.
    for (LPCWSTR missing : std::initializer_list<LPCWSTR>{u"probe_sub", MAKEINTRESOURCEW(1)}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetProcAddressW(module, missing), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_TRUE(FreeLibrary(module));
}

// Three loads in different spellings give one handle with three references. Two frees leave one,
// so exports are still found; the third unloads the module, and from then on the handle itself is
// refused.
TEST_F(Modules, CountsReferencesUntilTheLastFree) {
    HMODULE first = LoadLibraryW(u"\\Windows\\Probe.dll");
    HMODULE second = LoadLibraryW(u"\\WINDOWS\\probe.DLL");
    HMODULE third = LoadLibraryW(u"Probe"); // by name: the one already loaded
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddressW(first, u"probe_add"), nullptr) << "one reference is left";
    EXPECT_TRUE(FreeLibrary(first));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetModuleHandleW(u"Probe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // The stale handle must be recognised as unknown and not followed, both when it is freed again
    // and when an export is asked of it.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddressW(first, u"probe_add"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, ANameWithoutAFolderIsLookedForBesideTheProgramThenInWindows) {
    struct Row {
        LPCWSTR name;
        const char* path;
    } rows[] = {
        {u"Local", "\\Program Files\\Test\\Local.dll"},
        {u"probe.dll", "\\Windows\\Probe.dll"},
    };
    // Local.dll lies only beside the program and Probe.dll only in Windows, so each row proves
    // that its folder is searched. Local also shows that the missing extension is added.
    for (const auto& row : rows) {
        HMODULE module = LoadLibraryW(row.name);
        ASSERT_NE(module, nullptr) << wince::toUtf8(row.name) << ": " << GetLastError();
        EXPECT_EQ(fileNameOf(module), row.path);
        FreeLibrary(module);
    }
}

TEST_F(Modules, RefusesWhatIsNotALoadableLibrary) {
    struct Row {
        LPCWSTR name;
        DWORD error;
    } rows[] = {
        {u"\\Windows\\None.dll", ERROR_MOD_NOT_FOUND},
        {u"None", ERROR_MOD_NOT_FOUND},
        {u"\\Nowhere\\None.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Windows\\Text.dll", ERROR_BAD_EXE_FORMAT},
        {u"\\Windows\\Program.dll", ERROR_BAD_EXE_FORMAT},
        {u"\\Windows\\..\\Probe.dll", ERROR_BAD_PATHNAME},
        {u"\\Windows\\Folder.dll", ERROR_ACCESS_DENIED},
        {u"\\Windows", ERROR_MOD_NOT_FOUND}, // that is \Windows.dll
        {u"", ERROR_INVALID_PARAMETER},
        {nullptr, ERROR_INVALID_PARAMETER},
    };
    // The codes tell the reasons apart: nothing found, found but not a library, a path with a dot
    // component, a folder, and no usable name at all.
    for (const auto& row : rows) {
        // The null row needs a label of its own, because there is no string to convert.
        std::string what = row.name ? wince::toUtf8(row.name) : "null";
        SetLastError(0xdeadbeef);
        EXPECT_EQ(LoadLibraryW(row.name), nullptr) << what;
        EXPECT_EQ(GetLastError(), row.error) << what;
    }
}

TEST_F(Modules, TheBuiltInLibrariesAnswerToTheirNamesInAnySpelling) {
    struct Row {
        LPCWSTR name;
        const char* path;
    } rows[] = {
        {u"coredll.dll", "\\Windows\\coredll.dll"},
        {u"\\Windows\\COREDLL.DLL", "\\Windows\\coredll.dll"},
        {u"CoreDll", "\\Windows\\coredll.dll"},
        {u"/windows/coredll.dll", "\\Windows\\coredll.dll"},
        {u"aygshell.dll", "\\Windows\\aygshell.dll"},
        {u"\\windows\\AygShell", "\\Windows\\aygshell.dll"},
        {u"OLE32.DLL", "\\Windows\\ole32.dll"},
    };
    // Whatever the spelling, the module reports one fixed path. The load is undone by a free, and
    // the handle must still be found afterwards, unlike that of a library loaded from the device.
    for (const auto& row : rows) {
        HMODULE loaded = LoadLibraryW(row.name);
        ASSERT_NE(loaded, nullptr) << wince::toUtf8(row.name);
        EXPECT_EQ(GetModuleHandleW(row.name), loaded) << wince::toUtf8(row.name);
        EXPECT_EQ(fileNameOf(loaded), row.path) << wince::toUtf8(row.name);
        EXPECT_TRUE(FreeLibrary(loaded));
        EXPECT_EQ(GetModuleHandleW(row.name), loaded) << "built-ins stay";
    }
    EXPECT_NE(LoadLibraryW(u"coredll"), LoadLibraryW(u"ole32"));
}

TEST_F(Modules, CoredllExportsTheLayersFunctions) {
    HMODULE coredll = LoadLibraryW(u"coredll.dll");
    EXPECT_EQ(addressOf(GetProcAddressW(coredll, u"CreateFileW")), addressOf(&CreateFileW));
    EXPECT_EQ(addressOf(GetProcAddressW(coredll, u"CreateWindowExW")), addressOf(&CreateWindowExW));
    EXPECT_EQ(addressOf(GetProcAddressW(coredll, u"BitBlt")), addressOf(&BitBlt));
    for (const auto& name : coredllFunctionsOfTheHeaders()) {
        std::u16string wide = wince::fromUtf8(name);
        // RTLD_DEFAULT searches everything loaded in this process, so a declared function has to
        // be linked in and visible under its plain C name to be found.
        void* expected = dlsym(RTLD_DEFAULT, name.c_str());
        EXPECT_NE(expected, nullptr) << name << " is declared but not implemented";
        EXPECT_EQ(addressOf(GetProcAddressW(coredll, wide.c_str())), expected) << name;
    }
    // Export names are case-sensitive, unlike module names. wince_ShellPowerOffRequest does exist
    // in the process, as the next test shows, so coredll must not answer for every symbol that
    // dlsym could find.
    for (LPCWSTR missing : std::initializer_list<LPCWSTR>{u"createfilew", u"SHFullScreen",
                                                          u"wince_ShellPowerOffRequest",
                                                          MAKEINTRESOURCEW(1), LPCWSTR(nullptr)}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetProcAddressW(coredll, missing), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
}

TEST_F(Modules, AygshellAnswersOrdinal2011WithTheShellsPowerOffRequest) {
    HMODULE aygshell = LoadLibraryW(u"aygshell.dll");
    void* implemented = dlsym(RTLD_DEFAULT, "wince_ShellPowerOffRequest");
    ASSERT_NE(implemented, nullptr);
    EXPECT_EQ(addressOf(GetProcAddressW(aygshell, MAKEINTRESOURCEW(2011))), implemented);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddressW(aygshell, MAKEINTRESOURCEW(2012)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    SetLastError(0xdeadbeef);
    // The ordinal belongs to aygshell alone: the same number asked of another built-in library
    // finds nothing.
    EXPECT_EQ(GetProcAddressW(LoadLibraryW(u"ole32"), MAKEINTRESOURCEW(2011)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST_F(Modules, ModuleFileNamesTruncateToShortBuffers) {
    // The program was started as \Program Files\Test\test.exe (28 characters).
    struct Row {
        DWORD size;
        DWORD result;
        std::u16string text;
        DWORD error;
    } rows[] = {
        {MAX_PATH, 28, u"\\Program Files\\Test\\test.exe", 0xdeadbeef},
        {29, 28, u"\\Program Files\\Test\\test.exe", 0xdeadbeef},
        {28, 28, u"\\Program Files\\Test\\test.ex", ERROR_INSUFFICIENT_BUFFER},
        {5, 5, u"\\Pro", ERROR_INSUFFICIENT_BUFFER},
        {1, 1, u"", ERROR_INSUFFICIENT_BUFFER},
    };
    // A buffer needs 29 places for 28 characters and the terminator. With 28 places the text is
    // cut to 27 characters, and the result is the buffer size, 28, not the length written. The
    // result alone therefore cannot tell the rows of 29 and 28 apart; the last error does. When
    // the name fits, the last error stays untouched.
    for (const auto& row : rows) {
        WCHAR buffer[MAX_PATH];
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, row.size), row.result) << row.size;
        EXPECT_EQ(std::u16string(buffer), row.text) << row.size;
        EXPECT_EQ(GetLastError(), row.error) << row.size;
    }
    WCHAR buffer[8];
    SetLastError(0xdeadbeef);
    // A handle that names no module gives 0, while the program's own handle, got by asking for a
    // null name, behaves like the null module above and is cut to the 8 places.
    EXPECT_EQ(GetModuleFileNameW(HMODULE(uintptr_t(0x7777)), buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 8), 8u);
}
