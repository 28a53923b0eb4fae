/*
 * Judges from its ELF header and program headers whether a file is a library for this process,
 * without loading it. The fixed-size header is compared with constants chosen at build time for
 * the process's own word size and machine, and only a match leads on to the program headers. Both
 * reads give their offset explicitly, so neither relies on a file position.
 */
#include "SharedObjectFile.h"

#include "HostErrors.h"

#include <winerror.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wince::kernel {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

#if defined(__LP64__)
constexpr unsigned char nativeClass = ELFCLASS64;
#else
constexpr unsigned char nativeClass = ELFCLASS32;
#endif

#if defined(__x86_64__)
constexpr uint16_t nativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t nativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t nativeMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t nativeMachine = EM_ARM;
#else
#error "the machine of this host's shared objects is not known here"
#endif

// A short read counts as a failure just like an error, so a table cut off by the end of the file
// is never half used.
bool readAt(int descriptor, void* buffer, size_t size, off_t offset) {
    return pread(descriptor, buffer, size, offset) == ssize_t(size);
}

// The entry size has to match because asksForInterpreter steps through the table by the size of
// its own struct.
bool isNativeSharedObject(const Header& header) {
    return memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == nativeClass && header.e_type == ET_DYN &&
           header.e_machine == nativeMachine && header.e_phentsize == sizeof(ProgramHeader);
}

// A position-independent program is ET_DYN too, but asks for an interpreter.
bool asksForInterpreter(int descriptor, const Header& header) {
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        if (!readAt(descriptor, &segment, sizeof segment,
                    off_t(header.e_phoff + i * sizeof segment))) {
            // An entry that cannot be read turns the file down as an interpreter would, so a
            // truncated library ends as ERROR_BAD_EXE_FORMAT.
            return true;
        }
        if (segment.p_type == PT_INTERP) {
            return true;
        }
    }
    return false;
}

} // namespace

uint32_t checkSharedObject(const std::filesystem::path& file) {
    int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return errorFromErrno(errno);
    }
    Header header;
    ssize_t n = pread(descriptor, &header, sizeof header, 0);
    // The order matters: errno still belongs to the pread above, and the header is looked at only
    // once it is known to be filled completely.
    uint32_t error = n < 0                                    ? errorFromErrno(errno)
                     : n != ssize_t(sizeof header)            ? ERROR_BAD_EXE_FORMAT
                     : !isNativeSharedObject(header)          ? ERROR_BAD_EXE_FORMAT
                     : asksForInterpreter(descriptor, header) ? ERROR_BAD_EXE_FORMAT
                                                              : ERROR_SUCCESS;
    close(descriptor);
    return error;
}

} // namespace wince::kernel
