// The layer's trace channels: with WINCE_DEBUG=+reg,+file,+gdi,+msg (or +all) in the
// environment, each call of those parts of the layer is printed to standard error, one line with
// its arguments, its result and the thread's last error after it. Off, a call costs one branch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

struct _GUID; // objbase.h's GUID

namespace wince::trace {

enum class Channel : unsigned {
    reg = 1 << 0,    // the registry
    file = 1 << 1,   // files and folders
    gdi = 1 << 2,    // GDI
    msg = 1 << 3,    // the message calls, and each message a window procedure hears
    win = 1 << 4,    // the rest of the window manager
    shell = 1 << 5,  // aygshell
    module = 1 << 6, // loading libraries and finding their functions
    sync = 1 << 7,   // mutexes, waits, critical sections, Sleep
    nls = 1 << 8,    // code pages, character types, message texts
    heap = 1 << 9,   // local memory
    power = 1 << 10, // the system power state
    ole = 1 << 11,   // ole32
};
constexpr unsigned allChannels = (1 << 12) - 1;

// The channels on in this process, read from WINCE_DEBUG when the layer is loaded.
extern unsigned enabledChannels;

inline bool on(Channel channel) {
    return __builtin_expect((enabledChannels & unsigned(channel)) != 0, 0);
}

// The channels a WINCE_DEBUG value turns on: names (those of Channel, and all) separated by
// commas, each with + (on) or - (off) before it, applied in order; unknown names are ignored.
unsigned parseChannels(const char* setting);

// How values look in a trace line.
void describe(std::string& out, const char16_t* text);
// An address is shown as a number: what it points to is never read (it may not be filled in).
void describeAddress(std::string& out, uintptr_t address);
void describe(std::string& out, const RECT* rect);
void describe(std::string& out, long long value);
void describe(std::string& out, unsigned long long value);
void describe(std::string& out, const BLENDFUNCTION& blend);
void describe(std::string& out, const POINT& point);
void describe(std::string& out, const _GUID& guid);

template <typename Value>
void describeValue(std::string& out, const Value& value) {
    if constexpr (std::is_same_v<Value, std::nullptr_t>) {
        describeAddress(out, 0);
    } else if constexpr (std::is_same_v<Value, const char16_t*> ||
                         std::is_same_v<Value, const RECT*>) {
        describe(out, value);
    } else if constexpr (std::is_pointer_v<Value>) {
        describeAddress(out, reinterpret_cast<uintptr_t>(value));
    } else if constexpr (std::is_integral_v<Value> && std::is_signed_v<Value>) {
        describe(out, static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<Value>) {
        describe(out, static_cast<unsigned long long>(value));
    } else {
        describe(out, value);
    }
}

void emit(Channel channel, const char* call, const std::string& arguments,
          const std::string& result);

template <typename... Arguments>
std::string describeArguments(const Arguments&... arguments) {
    std::string out;
    bool first = true;
    auto add = [&](const auto& argument) {
        out += first ? "" : ", ";
        first = false;
        describeValue(out, argument);
    };
    (add(arguments), ...);
    (void)add; // a call without arguments
    return out;
}

// The line of a call whose channel is on, kept out of line so that the test of the flag is all
// that a call with its channel off pays for. Its values come as copies: a reference would have
// every call keep them in memory, on or off.
template <typename Result, typename... Arguments>
[[gnu::cold, gnu::noinline]] void emitCall(Channel channel, const char* call, Result result,
                                           Arguments... arguments) {
    std::string described;
    describeValue(described, result);
    emit(channel, call, describeArguments(arguments...), described);
}

template <typename... Arguments>
[[gnu::cold, gnu::noinline]] void emitVoidCall(Channel channel, const char* call,
                                               Arguments... arguments) {
    emit(channel, call, describeArguments(arguments...), "void");
}

// Returns `result` unchanged, printing the call's line when its channel is on.
template <typename Result, typename... Arguments>
Result traced(Channel channel, const char* call, Result result, const Arguments&... arguments) {
    if (on(channel)) {
        emitCall(channel, call, result, arguments...);
    }
    return result;
}

// For calls without a result.
template <typename... Arguments>
void tracedVoid(Channel channel, const char* call, const Arguments&... arguments) {
    if (on(channel)) {
        emitVoidCall(channel, call, arguments...);
    }
}

} // namespace wince::trace
