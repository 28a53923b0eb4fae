// A device program for the simulator's tests: reports how it was started on standard output
// and ends as its command line says ("exit N", "kill", "hold" for never, or nothing for 0).
#include "platform/device/Device.h"
#include "platform/kernel/Unicode.h"

#include <windows.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    WCHAR name[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, name, MAX_PATH);
    std::string line = wince::toUtf8(wince::wideView(commandLine));
    auto& device = *wince::device::Device::current();
    printf("program=%s\n", wince::toUtf8(wince::wideView(name)).c_str());
    printf("arguments=%s\n", line.c_str());
    printf("presenter=%s\n", device.presenter().showsWindow() ? "window" : "headless");
    printf("scripted=%d\n", device.scripted() ? 1 : 0);
    printf("pid=%d\n", int(getpid()));
    fflush(stdout);
    if (line.rfind("exit ", 0) == 0) {
        return atoi(line.c_str() + 5);
    }
    if (line == "kill") {
        raise(SIGTERM);
    }
    while (line == "hold") {
        pause();
    }
    return 0;
}
