// wmsim, the simulated device's command-line tool.
#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace wmsim {

namespace {

// The pointer returned points into the list that commands() yields, so it is good for as long as
// that list is. An unknown name gives null, which the callers here check before use.
const Command* findCommand(std::string_view name) {
    for (const Command& command : commands()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

void printOverview(FILE* out) {
    fprintf(out, "usage: wmsim COMMAND ARGUMENTS...\n\n"
                 "A simulated Windows Mobile device, kept in a folder DIR.\n\nCommands:\n");
    for (const Command& command : commands()) {
        fprintf(out, "  %-10s %s\n", command.name, command.summary);
    }
    fprintf(out, "\nwmsim help COMMAND or wmsim COMMAND --help tells more about a command.\n"
                 "wmsim --version prints the version.\n\n"
                 "Exit status: 0 when done, 1 when wmsim could not do it, 2 for a wrong command\n"
                 "line; power and run end with the program's own status.\n");
}

int printHelp(const Command& command) {
    printf("usage: wmsim %s\n%s", command.syntax.usage.c_str(), command.details.c_str());
    return 0;
}

// wmsim help [COMMAND]
int help(int argc, char** argv) {
    // main also sends the help options here, so argv[1] may be any of those words and the command
    // to explain is in argv[2], which exists from argc 3 on.
    if (argc < 3) {
        printOverview(stdout);
        return 0;
    }
    const Command* command = findCommand(argv[2]);
    if (!command || argc > 3) {
        // An unknown command is reported ahead of surplus words: command is null, so argv[2] is
        // named. With a known command the fault is the extra word, argv[3], as in "wmsim help
        // create x", which names x.
        fprintf(stderr, "wmsim: help: %s %s\n", command ? "unexpected argument" : "unknown command",
                argv[command ? 3 : 2]);
        return exitUsage;
    }
    return printHelp(*command);
}

// A word that starts with '-' is an option, never a device folder: `wmsim create -h` must not
// make a device named "-h".
int run(const Command& command, const std::vector<std::string>& arguments) {
    std::string error;
    auto line = CommandLine::parse(arguments, command.syntax, &error);
    if (!line) {
        return usageError(command.name, error);
    }
    // Help is answered before the first argument is examined and before the command's own function
    // is called, so asking for it does not start the command.
    if (line->helpAsked()) {
        return printHelp(command);
    }
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // argument begins with '-'. An empty argument gives npos and passes.
    if (line->argument(0).rfind('-', 0) == 0) {
        return usageError(command.name, command.syntax.arguments[0] +
                                            " never starts with '-': write ./" + line->argument(0));
    }
    return command.run(*line);
}

} // namespace

void tell(const std::string& message) {
    fprintf(stderr, "wmsim: %s\n", message.c_str());
}

// Returning the exit status lets a command report and leave in one statement, return fail(...).
int fail(const std::string& message) {
    tell(message);
    return exitFailure;
}

// The name is looked up again to find the usage text, so callers need not hold a Command. A name
// that is not in the list gets the message without a usage line. The precision in %.*s is needed
// because a string_view need not end in a null character.
int usageError(std::string_view name, const std::string& message) {
    const Command* command = findCommand(name);
    fprintf(stderr, "wmsim: %.*s: %s\n", int(name.size()), name.data(), message.c_str());
    if (command) {
        fprintf(stderr, "usage: wmsim %s\n", command->syntax.usage.c_str());
    }
    return exitUsage;
}

} // namespace wmsim

int main(int argc, char** argv) {
    using namespace wmsim;
    // Without a command the overview goes to stderr with the usage status, whereas help that was
    // asked for goes to stdout with status 0.
    if (argc < 2) {
        printOverview(stderr);
        return exitUsage;
    }
    std::string first = argv[1];
    if (first == "help" || isHelpOption(first)) {
        return help(argc, argv);
    }
    if (first == "--version") {
        printf("wmsim %s\n", WMSIM_VERSION);
        return 0;
    }
    if (const Command* command = findCommand(first)) {
        // The braces build the argument vector from the words after the command name. With argc 2
        // both ends are equal and the vector is empty.
        return run(*command, {argv + 2, argv + argc});
    }
    fprintf(stderr, "wmsim: unknown %s %s; wmsim --help lists the commands\n",
            first[0] == '-' ? "option" : "command", first.c_str());
    return exitUsage;
}
