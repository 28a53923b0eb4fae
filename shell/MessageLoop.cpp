/*
 * Takes the thread's messages until the program is to end, and turns WM_USER messages without a
 * window into calls on the application object. The start command builds the page with drawing off;
 * the other known commands hand the element in lParam to handleEvent.
 */
#include "shell/EventHandler.h"

#include "display/DirectDrawWarp.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"

namespace {

constexpr BOOL getMessageFailed = -1;

void startUserInterface() {
    toolkit.drawingEnabled = false;
    toolkit.application->start();
    // Starts at the initial top, not clientRect's, so that the title bar above the content is
    // repainted too.
    toolkit.updateRect = {toolkit.clientRect.left, toolkit.initialClientRect.top,
                          toolkit.clientRect.right, GetSystemMetrics(SM_CYSCREEN)};
    toolkit.redrawAll = true;
    if (toolkit.lpDDraw != nullptr) {
        toolkit.lpDDraw->createBackground();
    }
    toolkit.drawingEnabled = true;
}

void handleCommand(WPARAM command, LPARAM argument) {
    if (toolkit.application == nullptr) {
        return;
    }
    switch (command) {
    case startCommand:
        startUserInterface();
        break;
    case tapEvent:
    case valueEvent:
    case cancelEvent:
        toolkit.application->handleEvent(reinterpret_cast<Element*>(argument),
                                         static_cast<int>(command));
        break;
    default:
        break;
    }
}

} // namespace

void runMessageLoop() {
    MSG msg;
    for (;;) {
        if (GetMessageW(&msg, nullptr, 0, 0) == getMessageFailed) {
            showError(TEXT("Main function fail..."), TEXT("GetMessage"), true);
            return;
        }
        if (msg.message == WM_QUIT || (msg.hwnd != nullptr && msg.message == WM_CLOSE)) {
            return;
        }
        // DispatchMessageW has no window procedure to give a thread message to, so it is handled
        // here.
        if (msg.hwnd == nullptr && msg.message == WM_USER) {
            handleCommand(msg.wParam, msg.lParam);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
