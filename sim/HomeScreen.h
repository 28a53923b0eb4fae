// The picture a new device shows before any program draws: a bright sky over a green hill,
// a status bar and a grid of colourful application tiles, drawn for the screen's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wmsim {

// 8-bit RGB triples, rows top to bottom.
std::vector<uint8_t> drawHomeScreen(int width, int height);

// The home screen as a PNG file's bytes.
bool encodeHomeScreen(int width, int height, std::vector<uint8_t>& png, std::string* error);

} // namespace wmsim
