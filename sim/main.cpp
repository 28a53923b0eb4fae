// wmsim, the simulated device's command-line tool.
#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace wmsim {

namespace {

const std::set<std::string> runFlags{"--window", "--headless"};
const std::set<std::string> runValues{"--script", "--log"};

const Command commands[] = {
    {"create",
     {"create DIR [--screen vga|qvga|wvga|WxH] [--dpi N] [--home IMAGE.png] [--vendor-off]",
      1,
      1,
      {"--screen", "--dpi", "--home"},
      {"--vendor-off"}},
     createDevice},
    {"install", {"install DIR PACKAGE [--to FOLDER]", 2, 2, {"--to"}, {}}, installPackage},
    {"uninstall", {"uninstall DIR [--from FOLDER]", 1, 1, {"--from"}, {}}, uninstallPackage},
    {"power",
     {"power DIR [--window | --headless] [--script FILE] [--log FILE]", 1, 1, runValues, runFlags},
     holdPowerButton},
    {"run",
     {"run DIR PROGRAM [--window | --headless] [--script FILE] [--log FILE]", 2, 2, runValues,
      runFlags},
     runProgram},
    {"reg",
     {"reg DIR query KEY [VALUE] | set KEY VALUE TYPE DATA | delete KEY [VALUE] | export [KEY]",
      2,
      6,
      {},
      {}},
     editRegistry},
};

void printUsage(FILE* out) {
    fprintf(out, "usage:\n");
    for (const Command& command : commands) {
        fprintf(out, "  wmsim %s\n", command.syntax.usage.c_str());
    }
}

} // namespace

int fail(const std::string& message) {
    fprintf(stderr, "wmsim: %s\n", message.c_str());
    return exitFailure;
}

} // namespace wmsim

int main(int argc, char** argv) {
    using namespace wmsim;
    if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "help")) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? exitUsage : 0;
    }
    for (const Command& command : commands) {
        if (strcmp(argv[1], command.name) != 0) {
            continue;
        }
        std::string error;
        auto line = CommandLine::parse({argv + 2, argv + argc}, command.syntax, &error);
        if (!line) {
            fprintf(stderr, "wmsim %s: %s\nusage: wmsim %s\n", command.name, error.c_str(),
                    command.syntax.usage.c_str());
            return exitUsage;
        }
        return command.run(*line);
    }
    fprintf(stderr, "wmsim: unknown command %s\n", argv[1]);
    printUsage(stderr);
    return exitUsage;
}
