#include "Bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <climits>

namespace wince::gdi {

namespace {

// Embedding levels after the rules of the algorithm up to L1: even left to right, odd right to
// left. Empty when FriBidi fails, which it only does when out of memory.
std::vector<FriBidiLevel> levelsOf(std::u32string_view line, bool rightToLeftParagraph) {
    auto length = FriBidiStrIndex(line.size());
    const auto* characters = reinterpret_cast<const FriBidiChar*>(line.data());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    fribidi_get_bidi_types(characters, length, types.data());
    fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
    FriBidiParType direction = rightToLeftParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                             levels.data()) ||
        !fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr,
                              nullptr)) {
        return {};
    }
    return levels;
}

} // namespace

std::vector<DirectionRun> visualRuns(std::u32string_view line, bool rightToLeftParagraph) {
    if (line.empty()) {
        return {};
    }
    std::vector<FriBidiLevel> levels = levelsOf(line, rightToLeftParagraph);
    if (levels.empty()) {
        return {{0, line.size(), rightToLeftParagraph}};
    }
    std::vector<DirectionRun> runs;
    std::vector<FriBidiLevel> runLevels;
    for (size_t i = 0; i < line.size(); ++i) {
        if (runs.empty() || levels[i] != runLevels.back()) {
            runs.push_back({i, i, (levels[i] & 1) != 0});
            runLevels.push_back(levels[i]);
        }
        runs.back().end = i + 1;
    }
    // Rule L2: from the highest level down to the lowest odd one, every stretch of runs at that
    // level or above turns round.
    int highest = 0, lowestOdd = INT_MAX;
    for (int level : runLevels) {
        highest = std::max(highest, level);
        if (level & 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < runs.size();) {
            size_t stretch = i;
            while (stretch < runs.size() && runLevels[stretch] >= level) {
                ++stretch;
            }
            std::reverse(runs.begin() + ptrdiff_t(i), runs.begin() + ptrdiff_t(stretch));
            std::reverse(runLevels.begin() + ptrdiff_t(i), runLevels.begin() + ptrdiff_t(stretch));
            i = stretch == i ? i + 1 : stretch;
        }
    }
    return runs;
}

} // namespace wince::gdi
