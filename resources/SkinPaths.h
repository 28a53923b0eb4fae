// The full paths of the 21 skin images, kept in the toolkit state.
#pragma once

#include "shell/WideString.h"

void buildSkinPaths(WideString directory);
