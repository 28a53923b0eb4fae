// Prepares what the toolkit takes for granted before any window exists: the scale factor, the
// resource directory, the install directory, the fonts and the one-time shrink of the skin.
#pragma once

#include "shell/WideString.h"

// `name` is the program's name, the last part of the registry key "SOFTWARE\Velmora_<name>".
// Ends the process with exit code 0 when no resource directory can be found.
void setUpResources(WideString name);
