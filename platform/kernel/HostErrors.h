// The platform's error code for a failed host call.
#pragma once

#include <cstdint>

namespace wince::kernel {

uint32_t errorFromErrno(int error);

// Sets the calling thread's last error from errno and returns FALSE, for the usual failure path.
int failWithErrno();

} // namespace wince::kernel
