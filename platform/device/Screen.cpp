/*
 * Keeps the 16-bit framebuffer and turns it into pictures. Drawing code writes the pixels
 * directly, while overlays stay as pointers to layers owned elsewhere and are read only during
 * composition. Saving goes through the same composition, so a PNG shows the overlays too.
 */
#include "Screen.h"

#include "platform/base/HostFile.h"

#include "platform/base/Rgb16.h"
#include "platform/base/PngCodec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace wince::device {

Screen::Screen(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

void Screen::swapSides() {
    // 240x320 becomes 320x240: the pixel count is the same but the stride is not, so holders of a
    // cached framebuffer can notice the change only through the generation counter.
    std::swap(width_, height_);
    pixels_.assign(size_t(width_) * height_, 0);
    ++sizeGeneration_;
}

bool Screen::loadImage(std::string_view png, std::string* error) {
    png::DecodedImage image;
    if (!png::decodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image, error)) {
        return false;
    }
    // Nearest neighbour is enough for a wallpaper that does not match the screen.
    for (int y = 0; y < height_; ++y) {
        // Multiplying in 64 bits before dividing keeps the index exact and below the image height.
        // With 480 source rows on a 240-row screen, y = 239 reads row 478.
        uint32_t sourceY = uint32_t(uint64_t(y) * image.height / height_);
        for (int x = 0; x < width_; ++x) {
            uint32_t sourceX = uint32_t(uint64_t(x) * image.width / width_);
            uint32_t argb = image.pixels[size_t(sourceY) * image.width + sourceX];
            pixels_[size_t(y) * width_ + x] =
                packRgb565((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        }
    }
    return true;
}

void Screen::addOverlay(Overlay* overlay) {
    // List order is stacking order, later ones on top. Adding an overlay again keeps its place.
    // The pointer is not owned, so the owner must remove it before the overlay dies.
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) {
        overlays_.push_back(overlay);
    }
}

void Screen::removeOverlay(Overlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

namespace {

void writeRgb(uint8_t* target, uint16_t pixel) {
    target[0] = uint8_t(widen5(pixel >> 11));
    target[1] = uint8_t(widen6((pixel >> 5) & 0x3F));
    target[2] = uint8_t(widen5(pixel & 0x1F));
}

void composeOverlay(const Overlay& overlay, int screenWidth, int screenHeight,
                    std::vector<uint8_t>& rgb) {
    int sourceWidth = overlay.sourceRight - overlay.sourceLeft;
    int sourceHeight = overlay.sourceBottom - overlay.sourceTop;
    int destWidth = overlay.destRight - overlay.destLeft;
    int destHeight = overlay.destBottom - overlay.destTop;
    if (!overlay.shown || !overlay.pixels || sourceWidth <= 0 || sourceHeight <= 0 ||
        destWidth <= 0 || destHeight <= 0) {
        return;
    }
    for (int y = std::max(0, overlay.destTop); y < std::min(screenHeight, overlay.destBottom);
         ++y) {
        // The offset counts from the unclipped edge, so clipping does not shift the picture. A
        // destination from -10 to 30 fed by source 0 to 20 starts on screen at 0 with source 10 *
        // 20 / 40 = 5.
        int sourceY = overlay.sourceTop + (y - overlay.destTop) * sourceHeight / destHeight;
        if (sourceY < 0 || sourceY >= overlay.height) {
            continue;
        }
        for (int x = std::max(0, overlay.destLeft); x < std::min(screenWidth, overlay.destRight);
             ++x) {
            int sourceX = overlay.sourceLeft + (x - overlay.destLeft) * sourceWidth / destWidth;
            if (sourceX < 0 || sourceX >= overlay.width) {
                continue;
            }
            writeRgb(&rgb[(size_t(y) * screenWidth + x) * 3],
                     overlay.pixels[size_t(sourceY) * overlay.stride + sourceX]);
        }
    }
}

} // namespace

std::vector<uint8_t> Screen::composeRgb() const {
    std::vector<uint8_t> rgb(pixels_.size() * 3);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        writeRgb(&rgb[i * 3], pixels_[i]);
    }
    for (const Overlay* overlay : overlays_) {
        composeOverlay(*overlay, width_, height_, rgb);
    }
    return rgb;
}

bool Screen::savePng(const std::filesystem::path& file, std::string* error) const {
    std::vector<uint8_t> png;
    auto rgb = composeRgb();
    // Encoding comes before the file is opened, since opening truncates it; a failed encoding
    // leaves an existing file as it was.
    if (!png::encodePngRgb(rgb.data(), width_, height_, png, error)) {
        return false;
    }
    std::string failure;
    int out = openRegularFile(file, O_WRONLY | O_CREAT | O_TRUNC, &failure);
    bool written = out >= 0 && writeAll(out, png.data(), png.size());
    // Closing can report a delayed write error, so it counts toward success.
    if (out >= 0 && close(out) != 0) {
        written = false;
    }
    if (!written) {
        if (error) {
            *error = out < 0 ? failure : "cannot write " + file.string();
        }
        return false;
    }
    return true;
}

} // namespace wince::device
