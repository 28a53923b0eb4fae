// Changing the system's files so that an interruption at any moment leaves each of them whole:
// a file is replaced by a complete copy beside it that then takes its name in one step.
#pragma once

#include <windows.h>

#include <string>

using SystemPath = std::basic_string<WCHAR>;

bool fileExists(const SystemPath& path);

// Whether both files can be read and hold the same bytes.
bool sameContents(const SystemPath& first, const SystemPath& second);

// Puts a copy of `source` at `target`, replacing what is there; false when nothing changed.
bool replaceWithCopy(const SystemPath& source, const SystemPath& target);

// Puts `saved` back in the place of `original`, replacing what is there.
bool restoreSaved(const SystemPath& saved, const SystemPath& original);

// Deletes the copy an interrupted replacement of `target` left beside it.
void removeUnfinishedCopy(const SystemPath& target);
