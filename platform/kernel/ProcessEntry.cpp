// The process entry of every device program (libwince_main.a): attaches the process to the
// device that wmsim names in the environment and runs the program's WinMain.
#include "platform/device/Device.h"
#include "platform/base/Unicode.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// Windows CE hands WinMain the command line without the program's name. Arguments that hold a
// space (or nothing) are quoted so that the program sees where each one ends.
std::u16string commandLineOf(int argc, char** argv) {
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        std::u16string argument = wince::fromUtf8(argv[i]);
        if (!line.empty()) {
            line += u' ';
        }
        bool quote = argument.empty() || argument.find(u' ') != std::u16string::npos;
        line += quote ? u"\"" + argument + u"\"" : argument;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    wince::device::Device::attachFromEnvironment();
    std::u16string commandLine = commandLineOf(argc, argv);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    int result = WinMain(instance, nullptr, commandLine.data(), SW_SHOW);
    // exit() rather than a return, so the device's exit handler logs the code.
    exit(result);
}
