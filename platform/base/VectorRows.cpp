#include "VectorRows.h"

#include <cstdlib>
#include <cstring>

namespace wince::rows {

bool useAvx2() {
#if defined(__x86_64__)
    __builtin_cpu_init(); // a first call may come before the constructors that probe the processor
    const char* rows = getenv("WINCE_ROWS");
    return __builtin_cpu_supports("avx2") && !(rows && strcmp(rows, "plain") == 0);
#else
    return false;
#endif
}

} // namespace wince::rows
