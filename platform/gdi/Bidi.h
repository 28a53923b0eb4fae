// The Unicode bidirectional algorithm for one line of text, through FriBidi: where the line's
// runs of one direction lie, and the order in which they show from left to right.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace wince::gdi {

struct DirectionRun {
    size_t begin = 0; // in the line, logical order
    size_t end = 0;
    bool rightToLeft = false;
};

// The runs in visual order, left to right; the paragraph direction decides the neutral
// characters between runs and the order of runs of different levels.
std::vector<DirectionRun> visualRuns(std::u32string_view line, bool rightToLeftParagraph);

} // namespace wince::gdi
