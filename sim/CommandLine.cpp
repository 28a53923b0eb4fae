#include "CommandLine.h"

namespace wmsim {

namespace {

bool isOption(const std::string& argument) {
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments,
                                              const CommandSyntax& syntax, std::string* error) {
    CommandLine line;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (optionsEnded || !isOption(argument)) {
            line.arguments_.push_back(argument);
        } else if (syntax.flagOptions.count(argument)) {
            line.flags_.insert(argument);
        } else if (!syntax.valueOptions.count(argument)) {
            *error = "unknown option " + argument;
            return std::nullopt;
        } else if (i + 1 == arguments.size()) {
            *error = "option " + argument + " needs a value";
            return std::nullopt;
        } else if (line.values_.count(argument)) {
            *error = "option " + argument + " is given twice";
            return std::nullopt;
        } else {
            line.values_[argument] = arguments[++i];
        }
    }
    if (line.arguments_.size() < syntax.minimumArguments) {
        *error = "missing arguments";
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
