// A device program for the process entry tests: reports what WinMain received and returns the
// number its command line starts with.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

void printWide(const char* label, LPCWSTR text) {
    char utf8[1024];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    printf("%s=%s\n", label, length > 0 ? utf8 : "?");
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine,
                   int showCommand) {
    printf("instance-is-program=%d\n", instance == GetModuleHandleW(nullptr) && instance);
    printf("previous-is-null=%d\n", previousInstance == nullptr);
    printf("show=%d\n", showCommand);
    printWide("line", commandLine);
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    printWide("module", path);
    fflush(stdout);
    char digits[16] = {};
    for (int i = 0; i < 15 && commandLine[i] >= u'0' && commandLine[i] <= u'9'; ++i) {
        digits[i] = static_cast<char>(commandLine[i]);
    }
    return atoi(digits);
}
