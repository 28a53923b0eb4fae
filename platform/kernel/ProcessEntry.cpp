// The process entry of every device program (libwince_main.a): attaches the process to the
// device that wmsim names in the environment and runs the program's WinMain.
#include "platform/device/Device.h"
#include "platform/kernel/Unicode.h"

#include <windows.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A program that starts up makes and drops several screen-sized pixel buffers. Large blocks stay
// on the heap rather than being mapped for each allocation and unmapped when freed, so freed
// memory serves again; and the heap grows at once by more than start-up needs, in huge pages
// where the kernel gives them on request, so that first writes fault once per 2 MiB rather than
// once per 4 KiB.
constexpr int heapBlockLimit = 32 * 1024 * 1024;
constexpr int keptFreeMemory = 64 * 1024 * 1024;
constexpr int heapGrowth = 16 * 1024 * 1024;
constexpr uintptr_t hugePage = 2 * 1024 * 1024; // x86-64's and arm64's with 4 KiB pages
// malloc's header before a block and after it, where the rest of the heap begins.
constexpr size_t chunkHeader = 2 * sizeof(size_t);

// The block that fills the heap's first stretch, held for the process's life.
void* firstStretch = nullptr;

void prepareHeap() {
    mallopt(M_MMAP_THRESHOLD, heapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, keptFreeMemory);
    mallopt(M_TOP_PAD, heapGrowth);
    // Only aligned stretches of 2 MiB can be huge pages, so the heap's growth starts on a
    // boundary: the stretch below it is set aside untouched, which costs address space alone
    // (malloc takes a break moved by someone else in its stride).
    uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t start = (end + hugePage - 1) & ~(hugePage - 1);
    if (sbrk(intptr_t(start - end)) == reinterpret_cast<void*>(-1)) {
        return;
    }
    // Growing the heap writes malloc's bookkeeping into the first stretch before it can be
    // advised, which leaves that stretch in small pages. A block that fills it exactly and is
    // never used keeps it out of the way, so the next block begins on the second stretch.
    firstStretch = malloc(hugePage - 2 * chunkHeader);
    uintptr_t grown = reinterpret_cast<uintptr_t>(sbrk(0));
    if (reinterpret_cast<uintptr_t>(firstStretch) == start + chunkHeader &&
        grown > start + hugePage) {
        madvise(reinterpret_cast<void*>(start + hugePage), grown - start - hugePage, MADV_HUGEPAGE);
    }
}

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
    prepareHeap();
    wince::device::Device::attachFromEnvironment();
    std::u16string commandLine = commandLineOf(argc, argv);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    int result = WinMain(instance, nullptr, commandLine.data(), SW_SHOW);
    // exit() rather than a return, so the device's exit handler logs the code.
    exit(result);
}
