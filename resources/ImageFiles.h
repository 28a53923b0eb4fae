// The only ways images enter the program: PNG skin files decoded through the Imaging component.
#pragma once

#include "display/Surface.h"
#include "shell/WideString.h"

#include <imaging.h>

// Never null: a missing or undecodable file gives a warning box and a 4 x 4 placeholder.
IImage* loadImage(const WideString& path);

// A memory surface holding the image, with premultiplied alpha for ".png" paths.
Surface* loadImageSurface(const WideString& path);

// Resizes the file on disk by the toolkit's scale factor; the original is replaced only once the
// new file is completely written.
void rescaleImageFile(const WideString& path);

// The two halves of rescaleImageFile, for a caller that notes its progress in between: the copy
// beside the file ("NAME.new") is written, false when the file is left as it is (undecodable,
// or the encoder failed); then the copy takes the file's place.
WideString rescaledCopyOf(const WideString& path);
bool writeRescaledCopy(const WideString& path);
void replaceByRescaledCopy(const WideString& path);
