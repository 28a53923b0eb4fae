#include "VectorRows.h"

#include <cstdlib>
#include <cstring>

namespace wince::rows {

bool useAvx2() {
#if defined(__x86_64__)
    __builtin_cpu_init(); // the loader may call before the processor was probed
    const char* rows = getenv("WINCE_ROWS");
    return __builtin_cpu_supports("avx2") && !(rows && strcmp(rows, "plain") == 0);
#else
    return false;
#endif
}

} // namespace wince::rows
