// The layer's trace channels: with WINCE_DEBUG=+reg,+file,+gdi,+msg (or +all) in the
// environment, each call of those libraries is printed to standard error, one line with its
// arguments, its result and the thread's last error after it. Off, a call costs one branch.
#pragma once

#include <windows.h>

#include <string>
#include <type_traits>

namespace wince::trace {

enum class Channel : unsigned { reg = 1, file = 2, gdi = 4, msg = 8 };
constexpr unsigned allChannels = 15;

// The channels on in this process, read from WINCE_DEBUG when the layer is loaded.
extern unsigned enabledChannels;

inline bool on(Channel channel) {
    return __builtin_expect((enabledChannels & unsigned(channel)) != 0, 0);
}

// The channels a WINCE_DEBUG value turns on: names (reg, file, gdi, msg, all) separated by
// commas, each with + (on) or - (off) before it, applied in order; unknown names are ignored.
unsigned parseChannels(const char* setting);

// How values look in a trace line.
void describe(std::string& out, const char16_t* text);
void describe(std::string& out, const void* pointer);
void describe(std::string& out, const RECT* rect);
void describe(std::string& out, long long value);
void describe(std::string& out, unsigned long long value);
void describe(std::string& out, const BLENDFUNCTION& blend);

template <typename Value>
void describeValue(std::string& out, const Value& value) {
    if constexpr (std::is_same_v<Value, std::nullptr_t>) {
        describe(out, static_cast<const void*>(nullptr));
    } else if constexpr (std::is_same_v<Value, const char16_t*> ||
                         std::is_same_v<Value, const RECT*>) {
        describe(out, value);
    } else if constexpr (std::is_pointer_v<Value>) {
        describe(out, reinterpret_cast<const void*>(value));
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

// Returns `result` unchanged, printing the call's line when its channel is on.
template <typename Result, typename... Arguments>
Result traced(Channel channel, const char* call, Result result, const Arguments&... arguments) {
    if (on(channel)) {
        std::string described;
        describeValue(described, result);
        emit(channel, call, describeArguments(arguments...), described);
    }
    return result;
}

// For calls without a result.
template <typename... Arguments>
void tracedVoid(Channel channel, const char* call, const Arguments&... arguments) {
    if (on(channel)) {
        emit(channel, call, describeArguments(arguments...), "void");
    }
}

} // namespace wince::trace
