// The device's screen: a 16-bit 5-6-5 framebuffer and the overlays shown above it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wince::device {

// A layer that DirectDraw places above the framebuffer. The owner keeps the pixels; the screen
// only reads them when it is presented or saved.
struct Overlay {
    const uint16_t* pixels = nullptr; // 5-6-5
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels
    // Source rectangle in the overlay and destination rectangle on the screen, right and
    // bottom exclusive; the source is stretched to the destination.
    int sourceLeft = 0, sourceTop = 0, sourceRight = 0, sourceBottom = 0;
    int destLeft = 0, destTop = 0, destRight = 0, destBottom = 0;
    bool shown = false;
};

class Screen {
public:
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_; } // in pixels
    uint16_t* pixels() { return pixels_.data(); }
    const uint16_t* pixels() const { return pixels_.data(); }
    uint16_t pixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

    // A rotation gives a new, black framebuffer with the sides swapped.
    void swapSides();

    // Fills the framebuffer from a PNG file's bytes, scaled to the screen when the sizes differ.
    bool loadImage(std::string_view png, std::string* error);

    void addOverlay(Overlay* overlay);
    void removeOverlay(Overlay* overlay);

    // What the screen shows: 8-bit RGB triples with the overlays composited above the
    // framebuffer. Channels widen from 5 and 6 bits by repeating their top bits.
    std::vector<uint8_t> composeRgb() const;
    bool savePng(const std::filesystem::path& file, std::string* error) const;

    // Counts changes of size; DCs and surfaces that cache the framebuffer compare it.
    unsigned sizeGeneration() const { return sizeGeneration_; }

private:
    int width_;
    int height_;
    std::vector<uint16_t> pixels_;
    std::vector<Overlay*> overlays_;
    unsigned sizeGeneration_ = 0;
};

} // namespace wince::device
