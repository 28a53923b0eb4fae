// Whether a host file is a shared object this process could load.
#pragma once

#include <cstdint>
#include <filesystem>

namespace wince::kernel {

// ERROR_SUCCESS for an ELF shared object of this machine; ERROR_BAD_EXE_FORMAT for anything
// else (text, a program, another machine's library); the read error when it cannot be read.
uint32_t checkSharedObject(const std::filesystem::path& file);

} // namespace wince::kernel
