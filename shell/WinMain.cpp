// The program's entry: the power screen is made, the message loop runs until the program is to
// end, and the power screen is destroyed with the display.
#include "powerscreen/PowerScreen.h"
#include "shell/EventHandler.h"

#include <windows.h>

// Windows CE hands WinMain the command line as wide text; desktop Windows does so only to wWinMain.
#ifdef UNDER_CE
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
#else
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
#endif
    auto* application = new PowerScreen(instance);
    runMessageLoop();
    delete application;
    return 0;
}
