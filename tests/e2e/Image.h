// Screenshots and skin files as pixels, and the checks the tests make on them: a colour at a
// point within a tolerance, and where the pixels of some kind (text, a face) lie in a rectangle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

struct Point {
    int x = 0, y = 0;
};

// Right and bottom excluded, as everywhere on the platform.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};
std::ostream& operator<<(std::ostream& out, const Rect& rect);

class Image {
public:
    // Throws when the file is missing or not a whole PNG.
    static Image load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(Point point) const;
    Rgb at(Point point) const; // straight colour; (0, 0, 0) outside the image
    int alphaAt(Point point) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_; // premultiplied ARGB
};

// What a colour becomes on the device's 5-6-5 screen and back in a screenshot, and how a 5-6-5
// value shows in a screenshot.
Rgb throughScreen(Rgb colour);
Rgb shownRgb565(uint16_t pixel);

// What a pixel of the previous screen becomes in the dimmed background: green and blue, taken
// at five bits each, are summed and divided by 5 into a grey; red plays no part.
Rgb dimmed(Rgb previous);

// Passes when the image shows `expected` at the point, each channel within `tolerance`.
::testing::AssertionResult showsColour(const Image& image, Point point, Rgb expected,
                                       int tolerance);

// The pixels of a rectangle that satisfy a test, and the box around them.
struct Ink {
    int count = 0;
    Rect box; // empty when count is 0
};
Ink findInk(const Image& image, Rect area, const std::function<bool(Rgb)>& isInk);

} // namespace e2e
