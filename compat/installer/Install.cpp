// A desktop stand-in for the device's CAB installer: copies a package into its install folder,
// then calls the package's setup library as the device does.
//
//     install.exe PACKAGE [INSTALL_FOLDER]
//
// PACKAGE is laid out as the install folder, plus the setup library (its one .dll at the top).
// The install folder is "\Program Files\Haltora" unless given. The exit code is 0 when every
// file was copied and the setup library let the installation go on.
#include <ce_setup.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using Path = std::wstring;

constexpr WCHAR defaultInstallFolder[] = L"\\Program Files\\Haltora";

bool isSetupLibrary(const WIN32_FIND_DATAW& found) {
    size_t length = wcslen(found.cFileName);
    return length > 4 && _wcsicmp(found.cFileName + length - 4, L".dll") == 0;
}

// Copies the folder's files and subfolders; at the top, the setup library is left out and
// named in `setupLibrary`. False when something could not be copied.
bool copyFolder(const Path& from, const Path& to, bool top, Path& setupLibrary) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool copied = true;
    do {
        Path name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            copied =
                copyFolder(from + L"\\" + name, to + L"\\" + name, false, setupLibrary) && copied;
        } else if (top && isSetupLibrary(found)) {
            setupLibrary = from + L"\\" + name;
        } else if (!CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) {
            fwprintf(stderr, L"install: cannot copy %ls\n", name.c_str());
            copied = false;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return copied;
}

// Every folder on the way to the install folder.
void createFolders(const Path& folder) {
    for (size_t end = folder.find(L'\\', 1); end != Path::npos; end = folder.find(L'\\', end + 1)) {
        CreateDirectoryW(folder.substr(0, end).c_str(), nullptr);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
}

bool runSetupLibrary(const Path& library, const Path& installFolder) {
    HMODULE setup = LoadLibraryW(library.c_str());
    if (setup == nullptr) {
        fwprintf(stderr, L"install: cannot load %ls (error %lu)\n", library.c_str(),
                 GetLastError());
        return false;
    }
    auto init = reinterpret_cast<pfnINSTALL_INIT>(
        reinterpret_cast<void (*)()>(GetProcAddress(setup, "Install_Init")));
    auto exit = reinterpret_cast<pfnINSTALL_EXIT>(
        reinterpret_cast<void (*)()>(GetProcAddress(setup, "Install_Exit")));
    bool done = false;
    if (init == nullptr || exit == nullptr) {
        fwprintf(stderr, L"install: %ls lacks Install_Init or Install_Exit\n", library.c_str());
    } else if (init(nullptr, TRUE, FALSE, installFolder.c_str()) != codeINSTALL_INIT_CONTINUE) {
        fwprintf(stderr, L"install: Install_Init cancelled the installation\n");
    } else {
        done = exit(nullptr, installFolder.c_str(), 0, 0, 0, 0, 0) == codeINSTALL_EXIT_DONE;
    }
    FreeLibrary(setup);
    return done;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3) {
        fwprintf(stderr, L"usage: install PACKAGE [INSTALL_FOLDER]\n");
        return 2;
    }
    Path package = argv[1];
    Path installFolder = argc == 3 ? argv[2] : defaultInstallFolder;
    createFolders(installFolder);
    Path setupLibrary;
    bool copied = copyFolder(package, installFolder, true, setupLibrary);
    if (setupLibrary.empty()) {
        fwprintf(stderr, L"install: %ls holds no setup library\n", package.c_str());
        return 1;
    }
    if (!runSetupLibrary(setupLibrary, installFolder) || !copied) {
        return 1;
    }
    wprintf(L"installed %ls into %ls\n", package.c_str(), installFolder.c_str());
    return 0;
}
