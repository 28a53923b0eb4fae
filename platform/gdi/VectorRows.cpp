#include "VectorRows.h"

#if defined(__x86_64__)
#include <sys/platform/x86.h>
#endif

#include <cstdlib>
#include <cstring>

namespace wince::rows {

// glibc has probed the processor before any program code runs; libgcc's own probe would ask it
// again, which is slow in a virtual machine.
bool useAvx2() {
#if defined(__x86_64__)
    const char* rows = getenv("WINCE_ROWS");
    return CPU_FEATURE_ACTIVE(AVX2) && !(rows && strcmp(rows, "plain") == 0);
#else
    return false;
#endif
}

} // namespace wince::rows
