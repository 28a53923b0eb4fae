// The power requests a test device logged, in order, as "name state flags" or "name args".
#pragma once

#include "platform/device/TestDevice.h"

#include <string>
#include <vector>

// Events of other names are left out, so a test can compare the whole list even when the device
// logged more.
inline std::vector<std::string> powerRequests(const wince::test::TestDevice& device) {
    std::vector<std::string> requests;
    for (const auto& event : device.events()) {
        std::string name = event.name();
        if (name == "power") {
            // Two 64-bit numbers in hexadecimal need at most 44 characters with the terminator.
            char text[64];
            // The state is padded to eight digits and the flags are not: 0x20000 and 0x1000 give
            // "power 0x00020000 0x1000".
            snprintf(text, sizeof(text), "power 0x%08llx 0x%llx",
                     (unsigned long long)event.number("state"),
                     (unsigned long long)event.number("flags"));
            requests.push_back(text);
        } else if (name == "shell-power-off") {
            std::string text = name;
            for (int64_t argument : event.numbers("args")) {
                text += " " + std::to_string(argument);
            }
            requests.push_back(text);
        } else if (name == "vendor-device-off") {
            requests.push_back(name);
        }
    }
    return requests;
}
