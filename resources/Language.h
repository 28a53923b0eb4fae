// The four texts of the power screen, from a language file or built in.
#pragma once

#include "shell/WideString.h"

// The power screen's own fields: the captions of its page.
struct PowerScreenCaptions {
    WideString turnOffCaption;
    WideString restartCaption;
    WideString sleepCaption;
    WideString cancelCaption;
};

// The remembered file, else the first acceptable file of the language folder (then remembered),
// else the built-in English texts. Never fails.
void loadLanguage(PowerScreenCaptions& screen);

// True when the file was accepted and all four captions were taken from it. A file rejected
// after its first captions leaves those captions changed.
bool readLanguageFile(PowerScreenCaptions& screen, WideString path);
