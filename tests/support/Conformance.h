// Conformance tables in the way of Wine's suite: each case is a call as written, the result and
// last error the platform documents for it, and what came back. The last error is set to a
// sentinel before each call, so a case can tell that a call left it alone. A case where Windows
// CE documents another behaviour than the desktop names the difference; it tests CE's.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace conformance {

constexpr DWORD untouched = 0xDEADBEEF;

struct Call {
    std::string text;
    long long result = 0;
    DWORD error = untouched;
};

template <typename Value>
long long asNumber(Value value) {
    if constexpr (std::is_pointer_v<Value>) {
        return static_cast<long long>(reinterpret_cast<intptr_t>(value));
    } else {
        return static_cast<long long>(value);
    }
}

template <typename Function>
Call run(const char* text, Function function) {
    SetLastError(untouched);
    long long result = asNumber(function());
    return {text, result, GetLastError()};
}

struct Case {
    Call call;
    long long result;
    std::optional<DWORD> error = std::nullopt; // not checked when absent
    const char* ceDifference = nullptr;        // why Windows CE differs from the desktop here
};

inline std::string describe(long long result, std::optional<DWORD> error) {
    std::string text = std::to_string(result);
    if (error) {
        text += ", last error " + std::to_string(*error);
        text += *error == untouched ? " (untouched)" : "";
    }
    return text;
}

inline void check(const Case& c) {
    bool matches = c.call.result == c.result && (!c.error || *c.error == c.call.error);
    EXPECT_TRUE(matches) << c.call.text << "\n  expected: " << describe(c.result, c.error)
                         << "\n  actual:   " << describe(c.call.result, c.call.error)
                         << (c.ceDifference ? "\n  Windows CE differs: " : "")
                         << (c.ceDifference ? c.ceDifference : "");
}

template <typename Cases>
void checkAll(const Cases& cases) {
    for (const Case& c : cases) {
        check(c);
    }
}

} // namespace conformance

// The call as written and what it returned, with the last error it left.
#define CALL(...) ::conformance::run(#__VA_ARGS__, [&] { return (__VA_ARGS__); })
