/*
 * Loads a PNG into one packed pixel array and answers what colour stands at a point, unmultiplied
 * by alpha. The colour functions predict, with the integer steps of a 5-6-5 screen, what a
 * screenshot should hold. The checks read pixels through the bounds-checked accessors and report
 * either a test result or the count and extent of matching pixels.
 */
#include "Image.h"

#include "platform/base/PngCodec.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

namespace e2e {

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
               << "}";
}

Image Image::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened leaves this vector empty, so its failure too is reported
    // through the decoder's error below.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    wince::png::DecodedImage decoded;
    std::string error;
    if (!wince::png::decodePng(bytes.data(), bytes.size(), decoded, &error)) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error);
    }
    Image image;
    image.width_ = static_cast<int>(decoded.width);
    image.height_ = static_cast<int>(decoded.height);
    image.pixels_ = std::move(decoded.pixels);
    return image;
}

bool Image::contains(Point point) const {
    return point.x >= 0 && point.y >= 0 && point.x < width_ && point.y < height_;
}

Rgb Image::at(Point point) const {
    if (!contains(point)) {
        return {};
    }
    // Rows lie top to bottom without padding. Widening y first keeps the product out of int
    // arithmetic.
    uint32_t pixel = pixels_[size_t(point.y) * width_ + point.x];
    int alpha = pixel >> 24;
    auto straight = [alpha](uint32_t channel) {
        // Half of alpha is added to round to nearest: a stored 64 at alpha 128 gives (16320 + 64)
        // / 128 = 128. Alpha 0 would divide by zero, so it yields black.
        return alpha == 0 ? 0 : int((channel & 0xFF) * 255 + alpha / 2) / alpha;
    };
    return {straight(pixel >> 16), straight(pixel >> 8), straight(pixel)};
}

int Image::alphaAt(Point point) const {
    return contains(point) ? int(pixels_[size_t(point.y) * width_ + point.x] >> 24) : 0;
}

namespace {

int widen5(int value) {
    // Repeating the top bits in the low ones makes the range reach both ends: 31 becomes 255, 16
    // becomes 132.
    return value << 3 | value >> 2;
}
int widen6(int value) {
    return value << 2 | value >> 4;
}

} // namespace

Rgb throughScreen(Rgb colour) {
    return {widen5(colour.red >> 3), widen6(colour.green >> 2), widen5(colour.blue >> 3)};
}

Rgb shownRgb565(uint16_t pixel) {
    return {widen5(pixel >> 11), widen6(pixel >> 5 & 0x3F), widen5(pixel & 0x1F)};
}

Rgb dimmed(Rgb previous) {
    int green5 = (previous.green >> 2) >> 1;
    // Each term is at most 31, so the grey is at most 62 / 5 = 12; white therefore ends as (99,
    // 97, 99).
    int grey = (green5 + (previous.blue >> 3)) / 5;
    return {widen5(grey), widen6(grey << 1 | grey >> 4), widen5(grey)};
}

::testing::AssertionResult showsColour(const Image& image, Point point, Rgb expected,
                                       int tolerance) {
    if (!image.contains(point)) {
        return ::testing::AssertionFailure()
               << "(" << point.x << ", " << point.y << ") lies outside the " << image.width()
               << " x " << image.height() << " image";
    }
    // Only points inside get this far; outside, at() gives black, which could pass for a dark
    // expected colour.
    Rgb actual = image.at(point);
    bool near = std::abs(actual.red - expected.red) <= tolerance &&
                std::abs(actual.green - expected.green) <= tolerance &&
                std::abs(actual.blue - expected.blue) <= tolerance;
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << point.x << ", " << point.y << ") expected " << expected << " within "
           << tolerance << ", shows " << actual;
}

Ink findInk(const Image& image, Rect area, const std::function<bool(Rgb)>& isInk) {
    Ink ink;
    // Clipping to the image lets the area overhang it; an empty or inverted area gives a count of
    // 0.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.height()); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, image.width()); ++x) {
            if (!isInk(image.at({x, y}))) {
                continue;
            }
            // The first hit replaces the default box, whose zeros would otherwise hold left and
            // top at 0. Hits at (9, 6) and (5, 7) give {5, 6, 10, 8}.
            ink.box = ink.count == 0
                          ? Rect{x, y, x + 1, y + 1}
                          : Rect{std::min(ink.box.left, x), std::min(ink.box.top, y),
                                 std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
            ++ink.count;
        }
    }
    return ink;
}

} // namespace e2e
