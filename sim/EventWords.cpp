#include "EventWords.h"

#include <nlohmann/json.hpp>
#include <pm.h>

#include <cstdio>
#include <map>

namespace wmsim {

namespace {

// Fields stay in the order the log holds them.
using Json = nlohmann::ordered_json;

// The field of that name, null when the event has none.
Json field(const Json& event, const char* name) {
    auto found = event.find(name);
    return found == event.end() ? Json() : *found;
}

std::string text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct NamedBit {
    uint32_t bit;
    const char* name;
};

#define NAMED(bit)                                                                                 \
    { bit, #bit }
const NamedBit powerStates[] = {
    NAMED(POWER_STATE_ON),          NAMED(POWER_STATE_OFF),      NAMED(POWER_STATE_CRITICAL),
    NAMED(POWER_STATE_BOOT),        NAMED(POWER_STATE_IDLE),     NAMED(POWER_STATE_SUSPEND),
    NAMED(POWER_STATE_UNATTENDED),  NAMED(POWER_STATE_RESET),    NAMED(POWER_STATE_USERIDLE),
    NAMED(POWER_STATE_BACKLIGHTON), NAMED(POWER_STATE_PASSWORD),
};
const NamedBit powerOptions[] = {NAMED(POWER_NAME), NAMED(POWER_FORCE)};
#undef NAMED

// "POWER_STATE_OFF | POWER_STATE_RESET", bits without a name in hexadecimal, "0" for none.
template <size_t count>
std::string bitsInWords(uint32_t value, const NamedBit (&names)[count]) {
    std::string words;
    for (const auto& named : names) {
        if (value & named.bit) {
            words += (words.empty() ? "" : " | ") + std::string(named.name);
            value &= ~named.bit;
        }
    }
    if (value || words.empty()) {
        char rest[16];
        snprintf(rest, sizeof rest, value ? "0x%x" : "0", unsigned(value));
        words += (words.empty() ? "" : " | ") + std::string(rest);
    }
    return words;
}

// A text field in double quotes, as JSON writes it; "" when the field holds no text.
std::string quoted(const Json& value) {
    return text(value.is_string() ? value : Json(""));
}

std::string plain(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// A number field as a 32-bit value; 0 when the field holds none that fits.
uint32_t bits(const Json& value) {
    return value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX ? value.get<uint32_t>()
                                                                             : 0;
}

std::string messageBox(const Json& event) {
    std::string words =
        "message box " + quoted(field(event, "caption")) + ": " + quoted(field(event, "text"));
    if (field(event, "answer").is_string()) {
        words += " answered " + plain(field(event, "answer"));
    }
    return words;
}

std::string power(const Json& event) {
    std::string name = field(event, "name").is_string() ? quoted(field(event, "name")) + ", " : "";
    return "power: " + name + bitsInWords(bits(field(event, "state")), powerStates) + ", " +
           bitsInWords(bits(field(event, "flags")), powerOptions);
}

std::string shellPowerOff(const Json& event) {
    std::string words = "shell-power-off";
    const char* separator = " ";
    Json arguments = field(event, "args");
    for (const Json& argument : arguments.is_array() ? arguments : Json::array()) {
        words += separator + text(argument);
        separator = ", ";
    }
    return words;
}

// An event of another kind: its name and its other fields as they are.
std::string unknownEvent(const Json& event) {
    std::string words = plain(field(event, "event"));
    for (const auto& [name, value] : event.items()) {
        if (name != "t" && name != "event") {
            words += " " + name + "=" + text(value);
        }
    }
    return words;
}

using Describe = std::string (*)(const Json& event);

const std::map<std::string, Describe, std::less<>> describers{
    {"messagebox", messageBox},
    {"power", power},
    {"shell-power-off", shellPowerOff},
    {"vendor-device-off", [](const Json&) { return std::string("vendor-device-off"); }},
    {"screenshot", [](const Json& event) { return "screenshot " + plain(field(event, "file")); }},
    {"exit", [](const Json& event) { return "exit " + text(field(event, "code")); }},
    {"idle-end",
     [](const Json&) {
         return std::string("idle-end: the program had not ended 10 s after the script");
     }},
};

} // namespace

std::optional<std::string> eventInWords(std::string_view line) {
    Json event = Json::parse(line, nullptr, false);
    if (!event.is_object() || !field(event, "t").is_number() ||
        !field(event, "event").is_string()) {
        return std::nullopt;
    }
    auto describer = describers.find(plain(field(event, "event")));
    return "t=" + text(field(event, "t")) + " " +
           (describer == describers.end() ? unknownEvent(event) : describer->second(event));
}

} // namespace wmsim
