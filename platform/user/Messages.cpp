// The message calls: GetMessageW, PeekMessageW, posting, sending and dispatching.
#include "User.h"

namespace wince::user {

namespace {

MSG messageNow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{hwnd, message, wParam, lParam, deviceTime(), deviceInput().lastPoint()};
}

std::optional<MSG> paintMessage(const MessageFilter& filter) {
    if (!filter.acceptsMessage(WM_PAINT)) {
        return std::nullopt;
    }
    for (HWND hwnd : windows().all()) {
        Window* window = findWindow(hwnd);
        if (!window->updateRegion.empty() && isShown(hwnd) && filter.acceptsWindow(hwnd)) {
            return messageNow(hwnd, WM_PAINT, 0, 0);
        }
    }
    return std::nullopt;
}

// The platform's order: posted messages, the quit request, input, WM_PAINT, then WM_TIMER.
std::optional<MSG> nextMessage(const MessageFilter& filter, bool remove) {
    deviceInput().deliverPendingRotations();
    if (auto msg = queue().takePosted(filter, remove)) {
        return msg;
    }
    if (auto msg = queue().takeQuit(remove)) {
        return msg;
    }
    if (auto msg = queue().takeInput(filter, remove)) {
        return msg;
    }
    if (auto msg = paintMessage(filter)) {
        return msg;
    }
    return timers().takeDue(filter, deviceTime(), remove);
}

bool validFilterWindow(HWND hwnd) {
    return !hwnd || hwnd == threadMessagesOnly || windowOrError(hwnd);
}

bool postTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!queue().post(messageNow(hwnd, message, wParam, lParam))) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    return true;
}

} // namespace

// When nothing is ready the device runs until something is: script input, time reaching the
// next timer, the window's events. A run that is over reads as WM_QUIT.
BOOL getMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!validFilterWindow(hwnd)) {
        return -1;
    }
    MessageFilter filter{hwnd, filterMin, filterMax};
    for (;;) {
        if (auto next = nextMessage(filter, true)) {
            *msg = *next;
            return msg->message != WM_QUIT;
        }
        wince::device::Device* device = attachedDevice();
        if (!device || !device->waitForEvents(timers().nextDue(filter))) {
            *msg = messageNow(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
    }
}

BOOL peekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!validFilterWindow(hwnd)) {
        return FALSE;
    }
    attachedDevice();
    auto next = nextMessage(MessageFilter{hwnd, filterMin, filterMax}, remove & PM_REMOVE);
    if (!next) {
        return FALSE;
    }
    *msg = *next;
    return TRUE;
}

// A null window posts to the thread, as PostThreadMessageW to the calling thread does.
BOOL postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !windowOrError(hwnd)) {
        return FALSE;
    }
    return postTo(hwnd, message, wParam, lParam);
}

LRESULT sendMessageCall(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return sendMessage(hwnd, message, wParam, lParam);
}

// The program has one thread with a queue; any other identifier, 0 included, names none.
BOOL postThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadId == 0 || threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return postTo(nullptr, message, wParam, lParam);
}

void postQuitMessage(int exitCode) {
    queue().postQuit(exitCode);
}

// A key that gives a character posts WM_CHAR with the key's data, so that it is read right after
// its WM_KEYDOWN. Key messages count as translated whether they give a character or not.
BOOL translateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) {
        return FALSE;
    }
    WCHAR character = characterOf(msg->wParam);
    if (msg->message == WM_KEYDOWN && character != 0) {
        postTo(msg->hwnd, WM_CHAR, character, msg->lParam);
    }
    return TRUE;
}

LRESULT dispatchMessage(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (timers().hasProcedure(msg->hwnd, msg->wParam, procedure)) {
            procedure(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
            return 0;
        }
    }
    if (!msg->hwnd) {
        return 0;
    }
    return sendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

} // namespace wince::user

using namespace wince::user;

extern "C" {

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return traced(Channel::msg, __func__, getMessage(msg, hwnd, filterMin, filterMax), msg, hwnd,
                  filterMin, filterMax);
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    return traced(Channel::msg, __func__, peekMessage(msg, hwnd, filterMin, filterMax, remove), msg,
                  hwnd, filterMin, filterMax, remove);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return traced(Channel::msg, __func__, postMessage(hwnd, message, wParam, lParam), hwnd, message,
                  wParam, lParam);
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return traced(Channel::msg, __func__, sendMessageCall(hwnd, message, wParam, lParam), hwnd,
                  message, wParam, lParam);
}

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return traced(Channel::msg, __func__, postThreadMessage(threadId, message, wParam, lParam),
                  threadId, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    postQuitMessage(exitCode);
    tracedVoid(Channel::msg, __func__, exitCode);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    return traced(Channel::msg, __func__, translateMessage(msg), msg);
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    return traced(Channel::msg, __func__, dispatchMessage(msg), msg);
}

} // extern "C"
