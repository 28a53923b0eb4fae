// Labels set as captions into areas of their own: the caption layout chooses the size and the
// lines, and each label centres its lines in its area.
#include "widgets/MyLabel.h"

#include "shell/ToolkitState.h"
#include "widgets/CaptionLayout.h"
#include "widgets/ReadingOrder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr WCHAR lineBreak[] = TEXT("\r\n");

// The fonts captions are measured in, one for each height tried, made from the labels' own font,
// which stands for its own height. Captions are measured in the back buffer, as every label is;
// its font selection is left as it was.
class CaptionFonts {
public:
    explicit CaptionFonts(HFONT shared)
        : hdc_(toolkit.backBuffer != nullptr ? toolkit.backBuffer->hdc : nullptr),
          previous_(hdc_ != nullptr ? GetCurrentObject(hdc_, OBJ_FONT) : nullptr), shared_(shared) {
        if (GetObjectW(shared, sizeof(description_), &description_) != sizeof(description_)) {
            description_ = {};
        }
    }
    CaptionFonts(const CaptionFonts&) = delete;
    CaptionFonts& operator=(const CaptionFonts&) = delete;
    ~CaptionFonts() {
        SelectObject(hdc_, previous_);
        for (const auto& made : made_) {
            DeleteObject(made.second);
        }
    }

    // The labels' font, or `largest` where that is smaller.
    int fullHeight(int largest) const {
        int own = std::abs(description_.lfHeight);
        return own > 0 ? std::min(own, largest) : largest;
    }

    LineMeasure measure() {
        return [this](const WideString& line, int height) {
            SelectObject(hdc_, at(height));
            RECT box = {};
            DrawTextW(hdc_, line.c_str(), -1, &box,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | readingOrder(line));
            return SIZE{box.right - box.left, box.bottom - box.top};
        };
    }

    // The font of that height, which the caller then owns unless it is the labels' own.
    HFONT keep(int height) {
        HFONT font = at(height);
        auto kept = std::find_if(made_.begin(), made_.end(),
                                 [font](const auto& made) { return made.second == font; });
        if (kept != made_.end()) {
            made_.erase(kept);
        }
        return font;
    }

private:
    HFONT at(int height) {
        if (height == std::abs(description_.lfHeight)) {
            return shared_;
        }
        for (const auto& made : made_) {
            if (made.first == height) {
                return made.second;
            }
        }
        LOGFONTW font = description_;
        font.lfHeight = description_.lfHeight > 0 ? height : -height;
        made_.emplace_back(height, CreateFontIndirectW(&font));
        return made_.back().second;
    }

    HDC hdc_;
    HGDIOBJ previous_;
    HFONT shared_;
    LOGFONTW description_ = {};
    std::vector<std::pair<int, HFONT>> made_;
};

LONG widthOf(const RECT& rect) {
    return std::max<LONG>(0, rect.right - rect.left);
}
LONG heightOf(const RECT& rect) {
    return std::max<LONG>(0, rect.bottom - rect.top);
}

// The room the text itself has: the text surface's padding columns stay inside the area too.
SIZE textRoom(const RECT& area) {
    return {std::max<LONG>(0, widthOf(area) - labelTextPadding), heightOf(area)};
}

WideString joined(const std::vector<WideString>& lines) {
    WideString text;
    for (const WideString& line : lines) {
        text += text.empty() ? line : lineBreak + line;
    }
    return text;
}

} // namespace

void MyLabel::fitCaptions(const std::vector<std::pair<MyLabel*, RECT>>& captions,
                          int largestFontHeight) {
    if (captions.empty()) {
        return;
    }
    std::vector<WideString> texts;
    SIZE room = textRoom(captions.front().second);
    for (const auto& [label, area] : captions) {
        texts.push_back(label->text);
        room.cx = std::min(room.cx, textRoom(area).cx);
        room.cy = std::min(room.cy, textRoom(area).cy);
    }
    int height = 0;
    {
        CaptionFonts fonts(captions.front().first->sharedFont());
        height = captionHeight(texts, room, fonts.fullHeight(largestFontHeight), fonts.measure());
    }
    for (const auto& [label, area] : captions) {
        label->fitInto(area, height);
    }
}

void MyLabel::fitInto(const RECT& area, int fontHeight) {
    if (captionRoom) {
        captionRoom->area = area;
        captionRoom->fontHeight = fontHeight;
    } else {
        captionRoom = CaptionRoom{area, fontHeight, font, nullptr, WideString()};
    }
    setText(WideString(text), false);
}

void MyLabel::setIntoRoom() {
    CaptionRoom& room = *captionRoom;
    CaptionFonts fonts(room.sharedFont);
    SIZE space = textRoom(room.area);
    CaptionSetting setting = setCaption(text, space, room.fontHeight, fonts.measure());
    if (room.ownFont != nullptr) {
        DeleteObject(room.ownFont);
    }
    font = fonts.keep(room.fontHeight);
    room.ownFont = font == room.sharedFont ? nullptr : font;
    room.lines = joined(setting.lines);

    LONG areaWidth = widthOf(room.area), areaHeight = heightOf(room.area);
    textRect = {0, 0, std::min<LONG>(setting.size.cx + labelTextPadding, areaWidth),
                std::min<LONG>(setting.size.cy, areaHeight)};
    bounds = {room.area.left, room.area.top, room.area.left + textRect.right,
              room.area.top + textRect.bottom};
    textOffsetX = (areaWidth - textRect.right) / 2;
    textOffsetY = (areaHeight - textRect.bottom) / 2;
}

// A caption's lines are each centred on the widest; the padding columns stay on the right, as
// for any label, and still take what a last glyph reaches beyond its advance.
void MyLabel::drawText(HDC hdc) {
    if (captionRoom) {
        RECT lines = {0, 0, std::max<LONG>(0, textRect.right - labelTextPadding), textRect.bottom};
        DrawTextW(hdc, captionRoom->lines.c_str(), -1, &lines,
                  DT_CENTER | DT_NOPREFIX | DT_NOCLIP | readingOrder(text));
        return;
    }
    RECT area = textRect;
    DrawTextW(hdc, text.c_str(), -1, &area, DT_WORDBREAK | readingOrder(text));
}
