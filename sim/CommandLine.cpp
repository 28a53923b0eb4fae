/*
 * Sorts a command's words into positional arguments, flags and option values, and checks them
 * against the command's syntax. parse first looks for help and "--", then reads the words before
 * "--", appends those after it unread, and checks the count last. The first misfit ends it with a
 * reason in the error string.
 */
#include "CommandLine.h"

namespace wmsim {

namespace {

bool isOption(const std::string& argument) {
    return !argument.empty() && argument[0] == '-';
}

} // namespace

bool isHelpOption(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

bool CommandLine::readOption(const std::vector<std::string>& arguments, size_t end, size_t& i,
                             const CommandSyntax& syntax, std::string* error) {
    const std::string& option = arguments[i];
    if (syntax.flagOptions.count(option)) {
        flags_.insert(option);
        return true;
    }
    if (!syntax.valueOptions.count(option)) {
        *error = "unknown option " + option;
    } else if (i + 1 == end) {
        *error = "option " + option + " needs a value";
    } else if (values_.count(option)) {
        *error = "option " + option + " is given twice";
    } else {
        // Moves i onto the value, so that parse's own ++i goes on to the next word. The value may
        // start with '-': "--dpi -5" stores "-5".
        values_[option] = arguments[++i];
        return true;
    }
    return false;
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments,
                                              const CommandSyntax& syntax, std::string* error) {
    CommandLine line;
    size_t end = arguments.size();
    for (size_t i = 0; i < end; ++i) {
        if (arguments[i] == "--") {
            // Also ends this loop, so a "-h" after "--" is a plain argument.
            end = i;
        } else if (isHelpOption(arguments[i])) {
            line.helpAsked_ = true;
            return line;
        }
    }
    for (size_t i = 0; i < end; ++i) {
        if (!isOption(arguments[i])) {
            line.arguments_.push_back(arguments[i]);
        } else if (!line.readOption(arguments, end, i, syntax, error)) {
            return std::nullopt;
        }
    }
    if (end < arguments.size()) {
        line.arguments_.insert(line.arguments_.end(), arguments.begin() + end + 1, arguments.end());
    }
    // The number given is also the index of the first missing name: with DIR alone for {"DIR",
    // "PACKAGE"}, index 1 yields "missing PACKAGE".
    if (line.arguments_.size() < syntax.arguments.size()) {
        *error = "missing " + syntax.arguments[line.arguments_.size()];
        return std::nullopt;
    }
    if (line.arguments_.size() > syntax.maximumArguments) {
        *error = "unexpected argument " + line.arguments_[syntax.maximumArguments];
        return std::nullopt;
    }
    return line;
}

bool CommandLine::has(const std::string& option) const {
    return flags_.count(option) || values_.count(option);
}

std::optional<std::string> CommandLine::value(const std::string& option) const {
    auto found = values_.find(option);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace wmsim
