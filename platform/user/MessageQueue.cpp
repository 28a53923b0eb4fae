/*
 * Stores the thread's pending messages and hands them out through filters. Posted messages and
 * device input wait in separate lists, and one shared search takes the oldest match from either,
 * while a quit request is just a flag and a code. nextMessage asks for posted messages first, then
 * quit, then input, so a quit is seen only when no posted message matches.
 */
#include "User.h"

#include <algorithm>

namespace wince::user {

// WM_QUIT is taken whatever the range, as the platform documents.
bool MessageFilter::acceptsMessage(UINT message) const {
    // With first 5 and last 0 the range is empty, and only WM_QUIT passes.
    return (first == 0 && last == 0) || (message >= first && message <= last) || message == WM_QUIT;
}

bool MessageFilter::acceptsWindow(HWND target) const {
    if (!hwnd) {
        return true;
    }
    // This marker is no real window, so it is dealt with before the window tree is consulted.
    if (hwnd == threadMessagesOnly) {
        return target == nullptr;
    }
    return isSelfOrDescendant(target, hwnd);
}

MessageQueue& queue() {
    static auto* messages = new MessageQueue;
    return *messages;
}

bool MessageQueue::post(const MSG& msg) {
    if (posted_.size() >= postedMessageLimit) {
        return false;
    }
    posted_.push_back(msg);
    return true;
}

void MessageQueue::postQuit(int exitCode) {
    // A second request before the first is taken only replaces the exit code; one WM_QUIT comes
    // out.
    quitPosted_ = true;
    quitCode_ = exitCode;
}

void MessageQueue::addInput(const MSG& msg) {
    input_.push_back(msg);
}

std::optional<MSG> MessageQueue::take(std::deque<MSG>& queue, const MessageFilter& filter,
                                      bool remove) {
    auto found = std::find_if(queue.begin(), queue.end(),
                              [&](const MSG& msg) { return filter.accepts(msg); });
    if (found == queue.end()) {
        return std::nullopt;
    }
    // Copied first, because erasing invalidates the iterator.
    MSG msg = *found;
    if (remove) {
        queue.erase(found);
    }
    return msg;
}

std::optional<MSG> MessageQueue::takePosted(const MessageFilter& filter, bool remove) {
    return take(posted_, filter, remove);
}

// The quit request ignores the window and range filters, so that a loop waiting for one window
// or a few messages still ends.
std::optional<MSG> MessageQueue::takeQuit(bool remove) {
    if (!quitPosted_) {
        return std::nullopt;
    }
    if (remove) {
        quitPosted_ = false;
    }
    return MSG{nullptr, WM_QUIT, WPARAM(quitCode_), 0, deviceTime(), deviceInput().lastPoint()};
}

std::optional<MSG> MessageQueue::takeInput(const MessageFilter& filter, bool remove) {
    return take(input_, filter, remove);
}

void MessageQueue::forgetWindow(HWND hwnd) {
    // A null handle would match the thread messages, so pass only real windows.
    auto addressed = [hwnd](const MSG& msg) { return msg.hwnd == hwnd; };
    std::erase_if(posted_, addressed);
    std::erase_if(input_, addressed);
}

} // namespace wince::user
