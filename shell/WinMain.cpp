// The program's entry: the power screen is made, the message loop runs until the program is to
// end, and the power screen is destroyed with the display.
#include "powerscreen/PowerScreen.h"
#include "shell/EventHandler.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    auto* application = new PowerScreen(instance);
    runMessageLoop();
    delete application;
    return 0;
}
