// The common PNG files decoded without libpng, whose inflater takes most of a skin image's
// decoding: 8-bit colour, grey and palette images (palettes of any depth), not interlaced, made
// of nothing but IHDR, PLTE, tRNS (with a palette), IDAT and IEND. libdeflate inflates the whole
// image at once, several times faster.
#pragma once

#include "PngCodec.h"

namespace wince::png {

// True when the file is such a one and decodes whole, every chunk checksum right. False for
// anything else, which is libpng's to decode or refuse; `image` is then undefined.
bool decodeCommonPng(const uint8_t* data, size_t size, DecodedImage& image);

// Shared with the libpng decoder.

// Each palette entry premultiplied, from its RGB triples and the tRNS alphas. An index past
// the palette is opaque black and one past the alphas is opaque, as when libpng expands one.
void premultipliedPalette(const uint8_t* rgb, size_t entries, const uint8_t* alphas,
                          size_t alphaCount, uint32_t (&colours)[256]);

// Deflate packs at most about 1032 bytes into one, so a file too short to hold an image's rows
// is refused before its pixels are allocated.
bool tooShortForItsRows(uint64_t filteredRowsBytes, size_t fileBytes);

} // namespace wince::png
