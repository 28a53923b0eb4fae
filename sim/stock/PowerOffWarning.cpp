// The device's own power-off prompt, started when the power button is held.
#include <pm.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int answer = MessageBoxW(nullptr, TEXT("Turn off the device?"), TEXT("Power"),
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
    if (answer == IDYES) {
        SetSystemPowerState(nullptr, POWER_STATE_OFF, POWER_FORCE);
    }
    return 0;
}
