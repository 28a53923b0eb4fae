// wmsim log: a run's event log in words.
#include "Commands.h"
#include "EventWords.h"

#include "platform/base/HostFile.h"

#include <cstdio>
#include <filesystem>

namespace wmsim {

int printLog(const CommandLine& line) {
    std::filesystem::path file = line.argument(0);
    std::error_code ignored;
    // A device folder stands for the log that runs write there by default.
    if (std::filesystem::is_directory(file, ignored)) {
        file /= deviceLogName;
    }
    auto text = wince::readHostFile(file);
    if (!text) {
        return fail("cannot read the event log " + file.string());
    }
    int status = 0;
    size_t start = 0;
    for (int number = 1; start < text->size(); ++number) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        auto words = eventInWords(std::string_view(*text).substr(start, end - start));
        if (words) {
            printf("%s\n", words->c_str());
        } else {
            status = fail(file.string() + " line " + std::to_string(number) + ": not an event");
        }
        start = end + 1;
    }
    return status;
}

} // namespace wmsim
