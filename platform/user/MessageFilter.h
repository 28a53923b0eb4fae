// The window and message-range filter of GetMessageW and PeekMessageW.
#pragma once

#include <windows.h>

namespace wince::user {

// The filter value that asks for thread messages only.
inline const HWND threadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct MessageFilter {
    HWND hwnd = nullptr; // null: any message of the thread; a window: it and its children
    UINT first = 0;      // both zero: every message
    UINT last = 0;

    bool acceptsMessage(UINT message) const;
    bool acceptsWindow(HWND target) const;
    bool accepts(const MSG& msg) const {
        return acceptsWindow(msg.hwnd) && acceptsMessage(msg.message);
    }
};

} // namespace wince::user
