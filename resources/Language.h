// The four texts of the power screen, from a language file or built in.
#pragma once

#include "shell/WideString.h"

class PowerScreen;

void loadLanguage(PowerScreen& screen);
bool readLanguageFile(PowerScreen& screen, WideString path);
