#include "widgets/CaptionLayout.h"

#include <algorithm>
#include <optional>

namespace {

constexpr WCHAR ellipsis = TEXT('\u2026');
constexpr WCHAR space = TEXT(' ');
// The smallest size is four fifths of the full one, rounded up.
constexpr int floorNumerator = 4;
constexpr int floorDenominator = 5;

bool fits(SIZE size, SIZE room) {
    return size.cx <= room.cx && size.cy <= room.cy;
}

WideString trimmed(const WideString& text) {
    size_t first = text.find_first_not_of(space);
    if (first == WideString::npos) {
        return WideString();
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool isHighSurrogate(WCHAR unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

// No caption's room holds this many characters on its two lines. A longer caption is cut to
// them, with an ellipsis, before it is set, so that setting one (which measures each place a
// line may end) costs alike however long a caption a language file holds.
constexpr size_t longestCaption = 256;

WideString settable(const WideString& caption) {
    WideString text = trimmed(caption);
    if (text.size() > longestCaption) {
        size_t end = longestCaption - 1;
        end -= isHighSurrogate(text[end - 1]) ? 1 : 0;
        text = trimmed(text.substr(0, end)) + ellipsis;
    }
    return text;
}

// Where a line may end: before each run of spaces that has text on both sides.
std::vector<size_t> breakPoints(const WideString& text) {
    std::vector<size_t> points;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == space && text[i - 1] != space) {
            points.push_back(i);
        }
    }
    return points;
}

// Setting captions at one font height.
class LineSetter {
public:
    LineSetter(SIZE room, int height, const LineMeasure& measure)
        : room_(room), height_(height), measure_(measure) {}

    CaptionSetting setting(std::vector<WideString> lines) const {
        CaptionSetting result{std::move(lines), {}};
        for (const WideString& line : result.lines) {
            SIZE size = measure_(line, height_);
            result.size.cx = std::max(result.size.cx, size.cx);
            result.size.cy += size.cy;
        }
        return result;
    }

    std::optional<CaptionSetting> oneLine(const WideString& text) const {
        CaptionSetting line = setting({text});
        return fits(line.size, room_) ? std::optional(line) : std::nullopt;
    }

    // The split whose wider line is the narrowest, among those where both lines fit.
    std::optional<CaptionSetting> twoLines(const WideString& text) const {
        std::optional<CaptionSetting> best;
        for (size_t at : breakPoints(text)) {
            CaptionSetting split = setting({trimmed(text.substr(0, at)), trimmed(text.substr(at))});
            if (fits(split.size, room_) && (!best || split.size.cx < best->size.cx)) {
                best = std::move(split);
            }
        }
        return best;
    }

    // The first line takes as many words as fit and the second is cut, where two lines are not
    // too high; otherwise the one line is cut.
    CaptionSetting cutShort(const WideString& text) const {
        std::optional<size_t> firstEnd;
        if (2 * measure_(text, height_).cy <= room_.cy) {
            for (size_t at : breakPoints(text)) {
                if (width(trimmed(text.substr(0, at))) <= room_.cx) {
                    firstEnd = at;
                }
            }
        }
        if (!firstEnd) {
            return setting({cut(text)});
        }
        return setting({trimmed(text.substr(0, *firstEnd)), cut(trimmed(text.substr(*firstEnd)))});
    }

private:
    LONG width(const WideString& line) const { return measure_(line, height_).cx; }

    // The longest start of the line that fits with an ellipsis after it.
    WideString cut(const WideString& line) const {
        if (width(line) <= room_.cx) {
            return line;
        }
        for (size_t length = line.size(); length-- > 0;) {
            if (length > 0 && isHighSurrogate(line[length - 1])) {
                continue;
            }
            WideString shortened = trimmed(line.substr(0, length)) + ellipsis;
            if (width(shortened) <= room_.cx) {
                return shortened;
            }
        }
        return WideString(1, ellipsis);
    }

    SIZE room_;
    int height_;
    const LineMeasure& measure_;
};

} // namespace

int captionHeight(const std::vector<WideString>& captions, SIZE room, int fullHeight,
                  const LineMeasure& measure) {
    int smallest =
        std::max(1, (fullHeight * floorNumerator + floorDenominator - 1) / floorDenominator);
    auto allFit = [&](int height, bool twoLinesAllowed) {
        LineSetter setter(room, height, measure);
        return std::all_of(captions.begin(), captions.end(), [&](const WideString& caption) {
            WideString text = settable(caption);
            return setter.oneLine(text) || (twoLinesAllowed && setter.twoLines(text));
        });
    };
    for (bool twoLinesAllowed : {false, true}) {
        for (int height = fullHeight; height >= smallest; --height) {
            if (allFit(height, twoLinesAllowed)) {
                return height;
            }
        }
    }
    return smallest;
}

CaptionSetting setCaption(const WideString& text, SIZE room, int height,
                          const LineMeasure& measure) {
    LineSetter setter(room, height, measure);
    WideString caption = settable(text);
    if (auto line = setter.oneLine(caption)) {
        return *line;
    }
    if (auto lines = setter.twoLines(caption)) {
        return *lines;
    }
    return setter.cutShort(caption);
}
