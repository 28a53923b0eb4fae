// The device vendor's utility library, as far as the simulator needs it: turning the device off
// is what a person would notice, so it is logged.
#include "platform/device/Device.h"

#include <windows.h>

extern "C" DWORD WINAPI HTCUtilDeviceOff(void) {
    if (wince::device::Device* device = wince::device::Device::current()) {
        device->log("vendor-device-off");
    }
    return 0;
}
