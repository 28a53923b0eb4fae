// Solid and hollow brushes, and the pens the stock table hands out (nothing draws lines).
#pragma once

#include "Objects.h"

namespace wince::gdi {

class Brush final : public GdiObject {
public:
    Brush(COLORREF color, bool hollow) : GdiObject(OBJ_BRUSH), color_(color), hollow_(hollow) {}
    COLORREF color() const { return color_; }
    // A hollow brush paints nothing.
    bool hollow() const { return hollow_; }

private:
    COLORREF color_;
    bool hollow_;
};

class Pen final : public GdiObject {
public:
    Pen(COLORREF color, bool null) : GdiObject(OBJ_PEN), color_(color), null_(null) {}
    COLORREF color() const { return color_; }
    bool null() const { return null_; }

private:
    COLORREF color_;
    bool null_;
};

} // namespace wince::gdi
