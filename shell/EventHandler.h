// The application object's base: it receives the widgets' events and builds the user interface
// when the message loop hands it the start command.
#pragma once

#include "shell/WideString.h"

#include <windows.h>

class Element;

// Event types carried in wParam of the WM_USER thread messages the widgets post.
constexpr int startCommand = 0;
constexpr int tapEvent = 1;
constexpr int valueEvent = 2;
// The page was left without an answer: its Back key, or no touch nor key for its time-out.
constexpr int cancelEvent = 3;

class EventHandler {
public:
    // Sets up the resources and the display, then posts the start command.
    EventHandler(HINSTANCE instance, WideString name);

    virtual void handleEvent(Element* source, int type) = 0;
    virtual void start() = 0;
    // Tears the display down.
    virtual ~EventHandler();

    HINSTANCE instance = nullptr;

private:
    // The window class name and title; the display object keeps a pointer to it.
    WideString name_;
};

// The one message loop of the program; returns when the program is to end.
void runMessageLoop();
