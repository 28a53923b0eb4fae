// CE's SetSystemPowerState for a desktop run: the request is recorded, and the machine left as
// it is.
#include "../common/CallLog.h"

#include <pm.h>

extern "C" DWORD WINAPI CeSetSystemPowerState(LPCWSTR pwsSystemState, DWORD StateFlags,
                                              DWORD Options) {
    if (pwsSystemState != nullptr) {
        logCall("SetSystemPowerState(\"%ls\", 0x%08lX, 0x%08lX)", pwsSystemState, StateFlags,
                Options);
    } else {
        logCall("SetSystemPowerState(0x%08lX, 0x%08lX)", StateFlags, Options);
    }
    return ERROR_SUCCESS;
}
