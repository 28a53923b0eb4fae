/*
 * Paints back to front into one RGB buffer: sky and hill, then the status bar, then the tiles over
 * both. Sizes derive from the width and height, so the layout follows the screen's shape. The
 * finished buffer is handed out raw or passed to the PNG encoder.
 */
#include "HomeScreen.h"

#include "platform/base/PngCodec.h"

#include <algorithm>
#include <cmath>

namespace wmsim {

namespace {

// Signed channels let mix() take differences that may be negative; set() narrows them to bytes.
struct Colour {
    int r, g, b;
};

constexpr Colour skyTop{0x5E, 0xB8, 0xFF};
constexpr Colour skyBottom{0xE6, 0xF6, 0xFF};
constexpr Colour hill{0x7C, 0xD9, 0x5B};
constexpr Colour statusBar{0x1F, 0x5F, 0xB5};
constexpr Colour tileColours[] = {{0xFF, 0x8A, 0x3D}, {0xFF, 0xD2, 0x3F}, {0x4C, 0xC9, 0xF0},
                                  {0xF2, 0x5F, 0x9A}, {0x8E, 0x7C, 0xF6}, {0x3F, 0xD0, 0x9E}};
constexpr int tileColumns = 4;
constexpr int tileRows = 3;

// Meant for t from 0 to 1, with fractions cut off. Halfway between the sky colours, red is 94 +
// 136 * 0.5 = 162.
Colour mix(Colour a, Colour b, double t) {
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

class Canvas {
public:
    Canvas(int width, int height) : width(width), height(height), rgb(size_t(width) * height * 3) {}

    // Does no bounds check: the caller keeps x and y on the canvas. At width 240, pixel (2, 1)
    // starts at byte (240 + 2) * 3 = 726.
    void set(int x, int y, Colour colour) {
        uint8_t* pixel = &rgb[(size_t(y) * width + x) * 3];
        pixel[0] = uint8_t(colour.r);
        pixel[1] = uint8_t(colour.g);
        pixel[2] = uint8_t(colour.b);
    }

    void plot(int x, int y, Colour colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            set(x, y, colour);
        }
    }

    // The right and bottom edges are exclusive, and the area is clipped to the canvas first, which
    // is what makes set() usable here.
    void fill(int left, int top, int right, int bottom, Colour colour) {
        for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
            for (int x = std::max(0, left); x < std::min(width, right); ++x) {
                set(x, y, colour);
            }
        }
    }

    int width, height;
    std::vector<uint8_t> rgb;
};

void drawSkyAndHill(Canvas& canvas) {
    for (int y = 0; y < canvas.height; ++y) {
        Colour sky = mix(skyTop, skyBottom, double(y) / canvas.height);
        for (int x = 0; x < canvas.width; ++x) {
            // y grows downwards, and the sine covers almost half a wave across the width, so the
            // hill peaks near the middle. At height 320 the crest rises from 262.4 at the left
            // edge to about 246.4.
            double crest = canvas.height * (0.82 - 0.05 * std::sin(x * 3.1 / canvas.width));
            canvas.set(x, y, y >= crest ? hill : sky);
        }
    }
}

// Rounded tiles: the corners are cut along a quarter circle.
void drawTile(Canvas& canvas, int left, int top, int size, Colour colour) {
    int radius = size / 5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // dx and dy measure how far the pixel lies outside the tile's inner square, and are 0
            // within it. For size 40 the radius is 8: the corner pixel has 64 + 64 > 64 and is
            // cut, while (0, 8) has 64 and stays.
            int dx = std::max({0, radius - x, x - (size - 1 - radius)});
            int dy = std::max({0, radius - y, y - (size - 1 - radius)});
            if (dx * dx + dy * dy <= radius * radius) {
                canvas.plot(left + x, top + y, colour);
            }
        }
    }
}

void drawTiles(Canvas& canvas, int top) {
    // Landscape screens are short: the grid shrinks to leave the hill in view.
    int cell = std::min(canvas.width / tileColumns, (canvas.height - top) / (tileRows + 1));
    // Dividing by one row more than is drawn leaves space below the grid. At 320x240 with top 30,
    // the cell is min(80, 52) = 52, the tile 34 and the left margin 56.
    int size = cell * 2 / 3;
    int left = (canvas.width - cell * tileColumns) / 2;
    for (int row = 0; row < tileRows; ++row) {
        for (int column = 0; column < tileColumns; ++column) {
            // Twelve tiles share six colours, so the sequence starts again at the third tile of
            // the second row.
            Colour colour = tileColours[(row * tileColumns + column) % std::size(tileColours)];
            drawTile(canvas, left + column * cell + (cell - size) / 2, top + row * cell, size,
                     colour);
        }
    }
}

} // namespace

std::vector<uint8_t> drawHomeScreen(int width, int height) {
    Canvas canvas(width, height);
    drawSkyAndHill(canvas);
    // The lower bound keeps the bar visible on a screen under 16 pixels.
    int barHeight = std::max(1, std::min(width, height) / 16);
    canvas.fill(0, 0, width, barHeight, statusBar);
    drawTiles(canvas, barHeight * 2);
    // rgb is a member of a local, so without the move the return would copy it.
    return std::move(canvas.rgb);
}

bool encodeHomeScreen(int width, int height, std::vector<uint8_t>& png, std::string* error) {
    std::vector<uint8_t> rgb = drawHomeScreen(width, height);
    return wince::png::encodePngRgb(rgb.data(), uint32_t(width), uint32_t(height), png, error);
}

} // namespace wmsim
