// The Imaging component of Windows Mobile (imaging.dll) for a program built for desktop Windows.
// Its declarations are the platform layer's, over mingw-w64's COM basics; compat's imaging.dll,
// an in-process server over WIC, serves them.
#pragma once

#include <objbase.h>
#include <windows.h>

#include "../../platform/include/imaging.h"
