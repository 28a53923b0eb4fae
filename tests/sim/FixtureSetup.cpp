// Setup libraries for the installer's tests: each entry point notes its call in
// \setup-calls.txt on the device; compile definitions make variants that misbehave.
#include <ce_setup.h>
#include <windows.h>

#include <string>

namespace {

// Writes a line to a log on the device whenever the installer calls an entry point, so a test can
// read back the calls, their order and their arguments. Install_Init and Uninstall_Init also
// record whether a.txt exists at that moment, which shows on which side of copying or removing the
// call came. The compile definitions change return codes, leave out Install_Exit or add a registry
// key.
void note(const std::u16string& line) {
    HANDLE file = CreateFileW(u"\\setup-calls.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_ALWAYS keeps an existing file and starts at its beginning, so without this seek a new
    // line would overwrite old ones.
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string text;
    for (char16_t c : line + u"\n") {
        text += char(c); // the tests use ASCII
    }
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::u16string flag(BOOL value) {
    return value ? u"1" : u"0";
}

std::u16string installed(LPCWSTR dir) {
    std::u16string program = std::u16string(dir) + u"\\a.txt";
    return GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES ? u"absent" : u"present";
}

} // namespace

extern "C" {

codeINSTALL_INIT Install_Init(HWND, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR dir) {
    note(u"Install_Init " + flag(firstCall) + u" " + flag(previouslyInstalled) + u" " + dir + u" " +
         installed(dir));
#ifdef CANCEL_INSTALL
    return codeINSTALL_INIT_CANCEL;
#else
    return codeINSTALL_INIT_CONTINUE;
#endif
}

#ifndef OMIT_INSTALL_EXIT
codeINSTALL_EXIT Install_Exit(HWND, LPCWSTR dir, WORD, WORD, WORD, WORD, WORD) {
    note(u"Install_Exit " + std::u16string(dir));
#ifdef KEEP_KEY
    HKEY key = nullptr;
    // Creates a key with a subkey, which the uninstaller is then expected to report as not
    // deleted.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora\\Deep", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
#endif
#ifdef UNDO_INSTALL
    return codeINSTALL_EXIT_UNINSTALL;
#else
    return codeINSTALL_EXIT_DONE;
#endif
}
#endif

codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR dir) {
    note(u"Uninstall_Init " + std::u16string(dir) + u" " + installed(dir));
#ifdef CANCEL_REMOVAL
    return codeUNINSTALL_INIT_CANCEL;
#else
    return codeUNINSTALL_INIT_CONTINUE;
#endif
}

codeUNINSTALL_EXIT Uninstall_Exit(HWND) {
    note(u"Uninstall_Exit");
    return codeUNINSTALL_EXIT_DONE;
}

} // extern "C"
