// The application object: the one page with its three slide-to-confirm sliders and the "Cancel"
// button, and the power actions the sliders confirm.
#pragma once

#include "resources/Language.h"
#include "shell/EventHandler.h"
#include "shell/WideString.h"

#include <windows.h>

class PowerScreen : public EventHandler, public PowerScreenCaptions {
public:
    // Sets up the resources and the display under the program's name "Haltora"; the captions
    // stay empty until start().
    explicit PowerScreen(HINSTANCE instance);
    ~PowerScreen() override;

    // A slider at 99 or more runs its power action and ends the program; its caption hides from
    // 10 on. A tap on "Cancel", the Back key and the time-out end the program.
    void handleEvent(Element* source, int type) override;
    // Loads the captions and the time-out, and builds the page.
    void start() override;
};
