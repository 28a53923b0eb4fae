// The thread's queue: posted messages (window and thread messages in posting order), the quit
// request, and input from the device. WM_PAINT and WM_TIMER are not queued; they are made when
// nothing else is ready (Messages.cpp).
#pragma once

#include "MessageFilter.h"

#include <windows.h>

#include <cstddef>
#include <deque>
#include <optional>

namespace wince::user {

// As many posted messages as the platform lets one queue hold; a program posting in a loop gets
// a failure instead of taking all memory.
constexpr size_t postedMessageLimit = 10000;

class MessageQueue {
public:
    bool post(const MSG& msg);
    void postQuit(int exitCode);
    void addInput(const MSG& msg);

    std::optional<MSG> takePosted(const MessageFilter& filter, bool remove);
    std::optional<MSG> takeQuit(bool remove);
    std::optional<MSG> takeInput(const MessageFilter& filter, bool remove);

    // Drops what was posted or queued for a destroyed window.
    void forgetWindow(HWND hwnd);

private:
    static std::optional<MSG> take(std::deque<MSG>& queue, const MessageFilter& filter,
                                   bool remove);

    std::deque<MSG> posted_;
    std::deque<MSG> input_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
};

MessageQueue& queue();

} // namespace wince::user
