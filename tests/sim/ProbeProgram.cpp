// A device program for the simulator's tests: reports how it was started on standard output
// and ends as its command line says ("exit N", "kill", "hold" for never, "heap" after telling
// how its heap was set up, or nothing for 0).
#include "platform/device/Device.h"
#include "platform/base/Unicode.h"

#include <windows.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The heap's mapping as /proc/self/smaps describes it: its range and its VmFlags line.
struct HeapMapping {
    uintptr_t start = 0, end = 0;
    std::string flags;
};

HeapMapping heapMapping() {
    std::ifstream smaps("/proc/self/smaps");
    HeapMapping heap;
    bool inHeap = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find(" [heap]") != std::string::npos) {
            inHeap = sscanf(line.c_str(), "%lx-%lx", &heap.start, &heap.end) == 2;
        } else if (inHeap && line.rfind("VmFlags:", 0) == 0) {
            heap.flags = line + " ";
            break;
        }
    }
    return heap;
}

// How malloc laid the heap out: grown well ahead at once, large blocks on it rather than
// mapped apart, the heap advised for huge pages, and freed memory kept.
void reportHeap() {
    constexpr size_t mebibyte = 1024 * 1024;
    void* first = malloc(64);
    HeapMapping before = heapMapping();
    printf("heap-grown-ahead=%d\n", before.end - before.start >= 16 * mebibyte);
    constexpr size_t large = 24 * mebibyte;
    auto* block = static_cast<char*>(malloc(large));
    memset(block, 1, large);
    HeapMapping during = heapMapping();
    auto address = reinterpret_cast<uintptr_t>(block);
    printf("large-block-on-heap=%d\n", address >= during.start && address + large <= during.end);
    printf("heap-advised-huge=%d\n", during.flags.find(" hg ") != std::string::npos);
    void* top = sbrk(0);
    free(block);
    printf("freed-memory-kept=%d\n", sbrk(0) == top);
    free(first);
}

} // namespace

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
    if (line == "heap") {
        reportHeap();
    }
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
