// The home screen a program finds on the screen when it starts.
//
// On a real device the screen simply still shows it; here it comes from the device's home.png.
// Decoding that PNG at every start would be the simulator's cost, not the program's, so the
// decoded 5-6-5 pixels are kept beside it in home.565 and used while they match the PNG.
#pragma once

#include "Screen.h"

#include <filesystem>
#include <string>

namespace wince::device {

bool loadHomeScreen(Screen& screen, const std::filesystem::path& png, std::string* error);

} // namespace wince::device
