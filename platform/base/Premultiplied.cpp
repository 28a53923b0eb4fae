/*
 * Converts pixels between straight and premultiplied colour, singly or by rows. The way back to
 * straight colour goes through one shared 64 KiB table, built on first use and only read
 * afterwards, which the single-pixel and the row form both look up. Each result depends on its own
 * pixel alone.
 */
#include "Premultiplied.h"

#include <algorithm>

namespace wince {

namespace {

// Unpremultiplying divides by alpha, which is slow in a loop over every pixel of an image; a
// table of every (alpha, colour) pair gives the same rounded quotients without it.
class UnpremultiplyTable {
public:
    UnpremultiplyTable() {
        for (uint32_t alpha = 1; alpha < 256; ++alpha) {
            for (uint32_t c = 0; c < 256; ++c) {
                // Adding alpha / 2 rounds to the nearest: colour 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. A colour above its alpha would pass 255, hence the cap.
                values_[alpha][c] = uint8_t(std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha));
            }
        }
    }
    const uint8_t* forAlpha(uint32_t alpha) const { return values_[alpha]; }

private:
    uint8_t values_[256][256] = {}; // alpha 0 gives 0
};

const UnpremultiplyTable& unpremultiplyTable() {
    static const UnpremultiplyTable table;
    return table;
}

inline uint32_t unpremultiplyWith(const UnpremultiplyTable& table, uint32_t pargb) {
    uint32_t alpha = pargb >> 24;
    const uint8_t* straight = table.forAlpha(alpha);
    return alpha == 0 ? 0
                      : (alpha << 24) | (uint32_t(straight[(pargb >> 16) & 0xFF]) << 16) |
                            (uint32_t(straight[(pargb >> 8) & 0xFF]) << 8) | straight[pargb & 0xFF];
}

} // namespace

uint32_t unpremultiply(uint32_t pargb) {
    return unpremultiplyWith(unpremultiplyTable(), pargb);
}

void premultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        result[i] = premultiply(pixels[i]);
    }
}

void unpremultiplyRow(const uint32_t* pixels, uint32_t* result, size_t count) {
    // Fetched once, so that the check whether the static is built stays out of the loop.
    const UnpremultiplyTable& table = unpremultiplyTable();
    for (size_t i = 0; i < count; ++i) {
        result[i] = unpremultiplyWith(table, pixels[i]);
    }
}

void clampColourToAlpha(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t alpha = pixels[i] >> 24;
        // Masks after the caller's shift, so higher channels drop out: 0x80FF4010 becomes
        // 0x80804010.
        auto clamp = [alpha](uint32_t c) { return std::min(c & 0xFF, alpha); };
        pixels[i] = (alpha << 24) | (clamp(pixels[i] >> 16) << 16) | (clamp(pixels[i] >> 8) << 8) |
                    clamp(pixels[i]);
    }
}

} // namespace wince
