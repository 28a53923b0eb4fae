// Error reporting: warning boxes owned by the main window, counted so that at most three are
// ever shown. A fatal error, or the fourth of any kind, ends the program with exit code 1.
#pragma once

#include "shell/WideString.h"

void showError(LPCWSTR text, LPCWSTR caption, bool fatal);

// Takes a DirectDraw-style result and a description of the step; reports nothing.
void checkResult(HRESULT hr, WideString what);

// A known COM or imaging failure is fatal, captioned with the code's name; anything else passes.
void checkImagingResult(HRESULT hr, WideString what);

// The system's text for the last error, captioned with the failing step; always fatal.
void showLastError(WideString step);

// The system's text for an error code, as FormatMessageW gives it.
WideString systemErrorText(DWORD code);
