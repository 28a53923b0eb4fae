// The one-time shrink of the skin on a screen smaller than it was drawn for, safe against a
// death at any moment and against two first starts at once:
// - a mutex of the device lets one process at a time decide and shrink;
// - a progress file names each skin file whose shrunk copy is complete, noted before the copy
//   takes the file's place, so a later start finishes that replacement and never shrinks a file
//   twice, and removes copies left half-written;
// - the marker file, written after the last file, means that every file is shrunk. Deleting it
//   makes the next start shrink every file again.
#pragma once

#include "shell/WideString.h"

#include <vector>

// `skinFiles` in the order they are shrunk.
void shrinkSkinOnce(const WideString& resourceDirectory, const std::vector<WideString>& skinFiles);
