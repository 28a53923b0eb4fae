/*
 * Sets up the resources and the display around the application object, and deletes the display
 * with it.
 */
#include "shell/EventHandler.h"

#include "display/DirectDrawWarp.h"
#include "resources/ResourceSetup.h"
#include "shell/ToolkitState.h"

EventHandler::EventHandler(HINSTANCE instance, WideString name) : name_(std::move(name)) {
    setUpResources(name_);
    toolkit.backgroundColor = RGB(0, 0, 0);
    new DirectDrawWarp(instance, name_.c_str()); // registers itself as ToolkitState lpDDraw
    toolkit.application = this;
    this->instance = instance;
    // Posted rather than called: start() is pure virtual here and the derived object is not yet
    // built.
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, startCommand, 0);
}

EventHandler::~EventHandler() {
    if (toolkit.lpDDraw != nullptr) {
        delete toolkit.lpDDraw;
        toolkit.lpDDraw = nullptr;
        toolkit.directDrawWarp = nullptr;
    }
}
