// .reg files come from anywhere: hand-edited, or written by regedit on another machine.
#include "sim/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto changes = wmsim::parseRegFile(text, &error);
    if (!changes) {
        return 0;
    }
    // A value read from a file, written out and read again, is written out the same.
    for (const auto& change : *changes) {
        if (change.kind != wmsim::RegFileChange::Kind::SetValue) {
            continue;
        }
        std::string line = wmsim::exportValue(change.name, change.data);
        std::string file = std::string(wmsim::regFileHeader) + "\n[HKLM]\n" + line + "\n";
        auto again = wmsim::parseRegFile(file, &error);
        if (!again || again->size() != 2 ||
            wmsim::exportValue((*again)[1].name, (*again)[1].data) != line) {
            abort();
        }
    }
    return 0;
}
