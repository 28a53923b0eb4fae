// The journal of a change to a device that must not be left half made, kept as dpkg keeps its
// status and SQLite its journal: the plan is written first, then a line for each step reached,
// each flushed to storage before the step after it begins. The next wmsim command that finds a
// journal finishes the change or undoes it (Recovery.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wmsim {

class Journal {
public:
    // Creates the journal holding `plan` (lines, each ended by a line break) and the line
    // "ready", which says the plan is whole. False, with the reason, when it cannot.
    static bool begin(const std::u16string& path, const std::string& plan, std::string* error);

    // The complete lines of a journal: a plan without its "ready" line was cut short and means
    // nothing was changed yet. Nothing when there is no journal.
    static std::optional<std::vector<std::string>> read(const std::u16string& path);

    // Notes that a step was reached; false, with the reason, when that could not be stored.
    static bool mark(const std::u16string& path, std::string_view step, std::string* error);

    static void remove(const std::u16string& path);
};

constexpr char journalReady[] = "ready";

} // namespace wmsim
