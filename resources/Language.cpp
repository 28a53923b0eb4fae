#include "resources/Language.h"

#include "resources/LineBuffer.h"
#include "resources/Settings.h"
#include "resources/TextFileReader.h"
#include "shell/ToolkitState.h"

#include <windows.h>

namespace {

constexpr WCHAR languageFolder[] = TEXT("resources\\lang\\");
constexpr WCHAR languageFilePattern[] = TEXT("*.txt");
constexpr WCHAR rememberedFileValue[] = TEXT("langFile");
// The first line of a language file starts with this character.
constexpr WCHAR formatMark = TEXT('1');

void setBuiltInTexts(PowerScreenCaptions& screen) {
    screen.turnOffCaption = TEXT("Slide to turn off");
    screen.restartCaption = TEXT("Slide to restart");
    screen.sleepCaption = TEXT("Slide to sleep");
    screen.cancelCaption = TEXT("Cancel");
}

WideString languageDirectory() {
    return toolkit.applicationDirectory + languageFolder;
}

// The search remembers a bare file name, found again in the language folder; a value written
// by hand may be a full device path.
WideString rememberedFilePath(const WideString& value) {
    bool fullPath = !value.empty() && (value[0] == TEXT('\\') || value[0] == TEXT('/'));
    return fullPath ? value : languageDirectory() + value;
}

// Tries the files of the language folder in the order the file system reports them and
// remembers the first one accepted.
bool searchLanguageFolder(PowerScreenCaptions& screen, HKEY key) {
    WideString folder = languageDirectory();
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + languageFilePattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool accepted = false;
    do {
        accepted = readLanguageFile(screen, folder + found.cFileName);
        if (accepted) {
            writePathValue(key, rememberedFileValue, found.cFileName);
        }
    } while (!accepted && FindNextFileW(search, &found));
    FindClose(search);
    return accepted;
}

} // namespace

bool readLanguageFile(PowerScreenCaptions& screen, WideString path) {
    TextFileReader reader;
    if (reader.open(path.c_str()) < 0) {
        return false;
    }
    LPWSTR line = nullptr;
    bool accepted = reader.readLine(&line) == readSucceeded && line[0] == formatMark;
    WideString* captions[] = {&screen.turnOffCaption, &screen.restartCaption, &screen.sleepCaption,
                              &screen.cancelCaption};
    for (WideString* caption : captions) {
        accepted = accepted && reader.readLine(&line) == readSucceeded;
        if (accepted) {
            *caption = line;
        }
    }
    freeLineBuffer(line);
    reader.close();
    return accepted;
}

void loadLanguage(PowerScreenCaptions& screen) {
    HKEY key = openSettingsKey(programName);
    WideString remembered;
    bool accepted = readPathValue(key, rememberedFileValue, remembered) &&
                    readLanguageFile(screen, rememberedFilePath(remembered));
    if (!accepted && !searchLanguageFolder(screen, key)) {
        setBuiltInTexts(screen);
    }
    RegCloseKey(key);
}
