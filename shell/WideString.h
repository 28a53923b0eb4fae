// The system's string: an owning, growable run of UTF-16 code units; copies are independent.
#pragma once

#include <windows.h>

#include <string>

using WideString = std::basic_string<WCHAR>;
