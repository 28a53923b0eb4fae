// What a screenshot of the power screen shows in the places the page layout gives.
#pragma once

#include "Image.h"
#include "PageLayout.h"

namespace e2e {

// Caption text is light grey, anti-aliased over the dark track body.
bool isCaptionInk(Rgb colour);
// The knob's face is near white; nothing else on a track is that bright.
bool isKnobFace(Rgb colour);

// The caption text of a slider beside its knob at `value` (the knob is as light as the text).
Ink captionInk(const Image& shot, const PageLayout& page, int slider, int value);

// The button's caption is near white over the blue face; it is centred in the middle half of the
// button, clear of the face's light rim.
bool isButtonText(Rgb colour);
Rect buttonCaptionArea(Rect button);
Ink buttonCaptionInk(const Image& shot, Rect button);

// The value a slider shows, from where its knob's face is on the screen; -1 when no face is.
int shownValue(const Image& shot, const PageLayout& page, int slider);

} // namespace e2e
