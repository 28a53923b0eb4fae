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
    std::string usage;           // shown when the command line is wrong
    size_t minimumArguments = 0; // positional arguments after the command's name
    size_t maximumArguments = 0;
    std::set<std::string> valueOptions; // options followed by a value, e.g. "--to"
    std::set<std::string> flagOptions;  // options on their own, e.g. "--headless"
};

class CommandLine {
public:
    // Parses the arguments after the command's name; nothing, with the reason, when they do
    // not fit the syntax. "--" ends the options.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments,
                                            const CommandSyntax& syntax, std::string* error);

    const std::vector<std::string>& arguments() const { return arguments_; }
    const std::string& argument(size_t index) const { return arguments_.at(index); }
    bool has(const std::string& option) const;
    std::optional<std::string> value(const std::string& option) const;

private:
    std::vector<std::string> arguments_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

} // namespace wmsim
