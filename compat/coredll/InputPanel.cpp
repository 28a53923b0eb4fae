// The input panel calls for a desktop run, which has no input panel: it is never shown, and the
// whole work area stays visible.
#include "../common/CallLog.h"

#include <aygshell.h>

extern "C" BOOL WINAPI SipShowIM(DWORD dwFlag) {
    logCall("SipShowIM(0x%08lX)", dwFlag);
    return TRUE;
}

extern "C" BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo) {
    logCall("SipGetInfo()");
    if (pSipInfo == nullptr || pSipInfo->cbSize != sizeof(SIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pSipInfo->fdwFlags = SIPF_OFF;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &pSipInfo->rcVisibleDesktop, 0);
    SetRectEmpty(&pSipInfo->rcSipRect);
    pSipInfo->dwImDataSize = 0;
    pSipInfo->pvImData = nullptr;
    return TRUE;
}
