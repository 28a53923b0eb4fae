/*
 * Measures the screen, finds the resource directory and derives from it the install directory, the
 * source of the fonts and the skin paths. A directory stored in the registry is preferred, and one
 * found beside the program is stored for the next start. Results go into the shared toolkit state,
 * so the order of the steps matters: the scale is set before it is tested, and the skin paths
 * exist before they are collected for shrinking.
 */
#include "resources/ResourceSetup.h"

#include "resources/Settings.h"
#include "resources/SkinShrink.h"
#include "shell/Errors.h"
#include "resources/SkinPaths.h"
#include "shell/ToolkitState.h"

#include <aygshell.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// The width the skin was drawn for.
constexpr int skinWidth = 480;
constexpr double unitScale = 1.0;
constexpr WCHAR sourcesDirectoryValue[] = TEXT("SourcesDirectory");
constexpr WCHAR fontsMarkValue[] = TEXT("velmoraVersion");
// The low 32 bits of the double 1.4: the fonts of this skin are in \windows.
constexpr DWORD fontsInstalledMark = 0x66666666;
constexpr WCHAR defaultResourceFolder[] = TEXT("resources\\VGA\\");
constexpr WCHAR installFolderEnd[] = TEXT("resources");

struct FontFile {
    LPCWSTR source;
    LPCWSTR target;
};
constexpr FontFile fontFiles[] = {
    {TEXT("HelveticaNeue LT 35 Thin.ttf"), TEXT("\\windows\\HelveticaNeue LT 35 Thin.ttf")},
    {TEXT("HelveticaNeueOTS.TTF"), TEXT("\\windows\\HelveticaNeueOTS.TTF")},
};

// The order in which the skin files are shrunk.
constexpr std::unique_ptr<WideString> ToolkitState::*rescaleOrder[] = {
    &ToolkitState::titleBarPath,
    &ToolkitState::dividerSectionPath,
    &ToolkitState::largeButtonPath,
    &ToolkitState::smallButtonPath,
    &ToolkitState::buttonPath,
    &ToolkitState::sliderKnobPath,
    &ToolkitState::sliderTrackPath,
    &ToolkitState::checkboxThirdPath,
    &ToolkitState::switchThirdPath,
    &ToolkitState::backgroundPath,
    &ToolkitState::msgBoxBackgroundPath,
    &ToolkitState::dotLinePath,
    &ToolkitState::listItemMiddlePath,
    &ToolkitState::listItemBottomPath,
    &ToolkitState::comboDownPath,
    &ToolkitState::pivotRightArrowPath,
    &ToolkitState::pivotLeftArrowPath,
    &ToolkitState::listItemPath,
    &ToolkitState::switchPath,
    &ToolkitState::checkboxPath,
    &ToolkitState::inputPath,
};
// Stops the build when a skin file is added to the count but not to this order. It compares counts
// only, so a repeated entry would pass.
static_assert(std::size(rescaleOrder) == skinFileCount);

void setScreenGeometry() {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    // A 240 x 320 screen gives 240 / 480 = 0.5, and so does 320 x 240, because the shorter side
    // counts once the width is below 480. A width of 480 or more gives exactly 1.0, whatever the
    // height.
    toolkit.scaleFactor =
        width >= skinWidth ? unitScale : std::min(width, height) * (unitScale / skinWidth);
    toolkit.portrait = width < height;
}

// "resources\VGA\" beside the program; ends the process when it does not exist. When the
// registry could not be opened (another process holding it, say), that is the cause the box
// names, with the registry's own error.
WideString resourcesBesideProgram(LONG registryError) {
    WCHAR program[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    WideString directory(program, std::min<DWORD>(length, MAX_PATH));
    directory.resize(directory.rfind(TEXT('\\')) + 1); // npos + 1 leaves nothing
    directory += defaultResourceFolder;
    if (GetFileAttributesW(directory.c_str()) == INVALID_FILE_ATTRIBUTES) {
        WideString text =
            registryError != ERROR_SUCCESS
                ? TEXT("Could not read where the resources for your application are: the "
                       "registry is not available.\r\n") +
                      systemErrorText(DWORD(registryError))
                : TEXT("Could not find resources for your application...\r\nCheck this "
                       "directory:\r\n") +
                      directory;
        MessageBoxW(nullptr, text.c_str(), TEXT("Resource not available!"), MB_ICONERROR);
        exit(0);
    }
    return directory;
}

WideString findResourceDirectory(HKEY key, LONG registryError) {
    WideString directory;
    // With a null key this read fails, so the folder beside the program is tried, and the write
    // below then stores nothing.
    if (readPathValue(key, sourcesDirectoryValue, directory)) {
        return directory; // wins even when it points nowhere
    }
    directory = resourcesBesideProgram(registryError);
    writePathValue(key, sourcesDirectoryValue, directory);
    return directory;
}

// Cuts at the first "resources", so "\App\resources\VGA\" becomes "\App\" with its backslash kept.
// A path without that word comes back whole, because substr takes npos as "to the end".
WideString installDirectoryOf(const WideString& resourceDirectory) {
    return resourceDirectory.substr(0, resourceDirectory.find(installFolderEnd));
}

void copyFontsOnce(HKEY key, const WideString& resourceDirectory) {
    DWORD mark = 0;
    DWORD size = sizeof(mark);
    // The size is checked as well, since a shorter value would fill only part of `mark`.
    if (RegQueryValueExW(key, fontsMarkValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&mark),
                         &size) == ERROR_SUCCESS &&
        size == sizeof(mark) && mark == fontsInstalledMark) {
        return;
    }
    for (const FontFile& font : fontFiles) {
        // TRUE makes the copy fail when the target exists, so a font file already in \windows is
        // kept. The names are joined without a separator, so the directory has to end in a
        // backslash.
        CopyFileW((resourceDirectory + font.source).c_str(), font.target, TRUE);
        // The system reads the fonts of \windows when it starts; this one serves at once.
        AddFontResourceW(font.target);
    }
    mark = fontsInstalledMark;
    RegSetValueExW(key, fontsMarkValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mark),
                   sizeof(mark));
}

} // namespace

void setUpResources(WideString name) {
    SHInitExtraControls();
    // Initialising a critical section a second time is undefined, so this function must not be
    // called twice.
    InitializeCriticalSection(&toolkit.paintLock);
    InitializeCriticalSection(&toolkit.rectLock);
    setScreenGeometry();

    LONG registryError = ERROR_SUCCESS;
    HKEY key = openSettingsKey(name, &registryError);
    WideString resourceDirectory = findResourceDirectory(key, registryError);
    toolkit.applicationDirectory = installDirectoryOf(resourceDirectory);
    copyFontsOnce(key, resourceDirectory);
    RegCloseKey(key);

    buildSkinPaths(resourceDirectory);
    // An exact comparison is enough here, as setScreenGeometry assigns this very constant when the
    // skin fits unscaled.
    if (toolkit.scaleFactor != unitScale) {
        std::vector<WideString> skinFiles;
        for (auto path : rescaleOrder) {
            skinFiles.push_back(*(toolkit.*path));
        }
        shrinkSkinOnce(resourceDirectory, skinFiles);
    }
}
