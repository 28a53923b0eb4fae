// The device's event log in words, as a person reads it:
//   t=93 message box "Power": "Turn off the device?" answered Yes
//   t=99 power: POWER_STATE_OFF, POWER_FORCE
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wmsim {

// One line of the log in words; nothing when the line is not an event.
std::optional<std::string> eventInWords(std::string_view line);

} // namespace wmsim
