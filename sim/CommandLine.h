// wmsim's command lines: positional arguments and `--name [value]` options, checked against
// what each command accepts.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wmsim {

struct CommandSyntax {
    std::string usage;                  // shown when the command line is wrong
    std::vector<std::string> arguments; // names of the positional arguments that must be given
    size_t maximumArguments = 0;        // positional arguments after the command's name
    std::set<std::string> valueOptions; // options followed by a value, e.g. "--to"
    std::set<std::string> flagOptions;  // options on their own, e.g. "--headless"
};

class CommandLine {
public:
    // Parses the arguments after the command's name; nothing, with the reason, when they do
    // not fit the syntax. Every word that starts with '-' is an option until "--", which ends
    // them; -h and --help anywhere before it ask for help, whatever else is given.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments,
                                            const CommandSyntax& syntax, std::string* error);

    bool helpAsked() const { return helpAsked_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    const std::string& argument(size_t index) const { return arguments_.at(index); }
    bool has(const std::string& option) const;
    std::optional<std::string> value(const std::string& option) const;

private:
    // Reads the option at arguments[i], and its value, before `end`.
    bool readOption(const std::vector<std::string>& arguments, size_t end, size_t& i,
                    const CommandSyntax& syntax, std::string* error);

    bool helpAsked_ = false;
    std::vector<std::string> arguments_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

bool isHelpOption(const std::string& argument);

} // namespace wmsim
