// An event log is a file anyone may have edited; `wmsim log` prints whatever it holds.
#include "sim/EventWords.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wmsim::eventInWords(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
