// Power management: the simulated device records the request and keeps running, so that a
// test or a script can see what the program asked for.
#include "platform/device/Device.h"
#include "platform/base/Unicode.h"
#include "Trace.h"

#include <pm.h>
#include <winerror.h>

using wince::device::Device;

namespace {

DWORD setSystemPowerState(LPCWSTR systemState, DWORD stateFlags, DWORD options) {
    Device* device = Device::current();
    if (!device) {
        return ERROR_SUCCESS;
    }
    if (systemState) {
        device->log("power", {{"state", stateFlags},
                              {"flags", options},
                              {"name", wince::toUtf8(wince::wideView(systemState))}});
    } else {
        device->log("power", {{"state", stateFlags}, {"flags", options}});
    }
    return ERROR_SUCCESS;
}

} // namespace

extern "C" DWORD WINAPI SetSystemPowerState(LPCWSTR systemState, DWORD stateFlags, DWORD options) {
    return wince::trace::traced(wince::trace::Channel::power, __func__,
                                setSystemPowerState(systemState, stateFlags, options), systemState,
                                stateFlags, options);
}
