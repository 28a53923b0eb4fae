/*
 * Turns one JSON line of the log into one line of text. eventInWords() parses and checks the line,
 * writes the time, and looks the event's name up in a table of describing functions; a name not in
 * the table falls back to a listing of its fields. Power values pass through tables that pair bits
 * with their constants' names.
 */
#include "EventWords.h"

#include "platform/device/Json.h"

#include <pm.h>

#include <cstdio>
#include <map>

namespace wmsim {

namespace {

using wince::device::JsonValue;

struct NamedBit {
    uint32_t bit;
    const char* name;
};

// #bit takes the argument as written, before it is expanded, so the table holds the constant's
// name and not its number.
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
    // Named bits are cleared from the value as their names are added, in table order, so what
    // remains has no name. With powerOptions, POWER_FORCE plus 0x2 gives "POWER_FORCE | 0x2".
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

// Serializing the text as a JSON string escapes quotes and line breaks, so the description stays
// on one line.
std::string quoted(const JsonValue& text) {
    return JsonValue(text.asString()).serialize();
}

std::string messageBox(const JsonValue& event) {
    std::string words = "message box " + quoted(event["caption"]) + ": " + quoted(event["text"]);
    // The answer is left out when the event has none in string form.
    if (event["answer"].isString()) {
        words += " answered " + event["answer"].asString();
    }
    return words;
}

std::string power(const JsonValue& event) {
    // The name is optional. Without one, and with both numbers zero, the result is "power: 0, 0".
    std::string name = event["name"].isString() ? quoted(event["name"]) + ", " : "";
    return "power: " + name + bitsInWords(uint32_t(event["state"].asInteger()), powerStates) +
           ", " + bitsInWords(uint32_t(event["flags"].asInteger()), powerOptions);
}

std::string shellPowerOff(const JsonValue& event) {
    std::string words = "shell-power-off";
    // The first argument follows a space and later ones a comma: arguments 1 and 2 give
    // "shell-power-off 1, 2", and an empty list gives the word alone.
    const char* separator = " ";
    for (const auto& argument : event["args"].asArray()) {
        words += separator + argument.serialize();
        separator = ", ";
    }
    return words;
}

// An event of another kind: its name and its other fields as they are.
std::string unknownEvent(const JsonValue& event) {
    std::string words = event["event"].asString();
    for (const auto& [name, value] : event.asObject()) {
        // The time and the event's name are already in the line. An event "x" with a field a of 1
        // reads "x a=1".
        if (name != "t" && name != "event") {
            words += " " + name + "=" + value.serialize();
        }
    }
    return words;
}

using Describe = std::string (*)(const JsonValue& event);

// The keys are the names as logged. The lambdas capture nothing, which lets them convert to the
// plain function pointers stored here.
const std::map<std::string, Describe, std::less<>> describers{
    {"messagebox", messageBox},
    {"power", power},
    {"shell-power-off", shellPowerOff},
    {"vendor-device-off", [](const JsonValue&) { return std::string("vendor-device-off"); }},
    {"screenshot", [](const JsonValue& event) { return "screenshot " + event["file"].asString(); }},
    {"exit", [](const JsonValue& event) { return "exit " + event["code"].serialize(); }},
    {"idle-end",
     [](const JsonValue&) {
         return std::string("idle-end: the program had not ended 10 s after the script");
     }},
};

} // namespace

std::optional<std::string> eventInWords(std::string_view line) {
    auto event = JsonValue::parse(line);
    // The parse result is tested first, because the field checks dereference it. An event needs a
    // numeric time and a string name; other lines give nothing.
    if (!event || !(*event)["t"].isNumber() || !(*event)["event"].isString()) {
        return std::nullopt;
    }
    auto describer = describers.find((*event)["event"].asString());
    return "t=" + (*event)["t"].serialize() + " " +
           (describer == describers.end() ? unknownEvent(*event) : describer->second(*event));
}

} // namespace wmsim
