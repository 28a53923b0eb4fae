// The full paths of the 21 skin images, kept in the toolkit state.
#pragma once

#include "shell/ToolkitState.h"
#include "shell/WideString.h"

#include <memory>

// One skin image: its file name in the resource directory and the toolkit field with its path.
struct SkinFile {
    LPCWSTR fileName;
    std::unique_ptr<WideString> ToolkitState::*path;
};

constexpr int skinFileCount = 21;

// The skin images in the order in which buildSkinPaths creates their paths.
extern const SkinFile skinFiles[skinFileCount];

// Sets every skin path to `directory` + file name; opens no file.
void buildSkinPaths(WideString directory);
