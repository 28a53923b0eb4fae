// GDI speed on the shipped skin's own pixels, as a frame draws them: a slider's strip and its knob
// blended, the strip's middle column stretched across a wider slider, and a label copied through
// its mask. Skin images are mostly wholly transparent or wholly opaque, unlike the made-up ramp.
#include "GdiBenchmark.h"
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/base/PngCodec.h"

#include <benchmark/benchmark.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace gdi_bench;

namespace {

constexpr int stripFrameWidth = 400, stripHeight = 77; // btn_common_slider.png: 4 frames
constexpr int knobSide = 76;                           // sliderBtn.png: 2 frames
constexpr int middleColumn = stripFrameWidth - 11;     // just inside the right cap
constexpr int widerMiddle = 380;                       // a landscape slider's stretched middle
constexpr int labelWidth = 200, labelHeight = 32;

// The top-left width x height pixels of a skin image, as a 32-bit premultiplied bitmap.
HBITMAP skinPiece(const char* name, int width, int height, int left = 0) {
    std::filesystem::path file = std::filesystem::path(HALTORA_SOURCE_DIR) / "skin" / "png" / name;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    wince::png::DecodedImage image;
    if (!wince::png::decodePng(bytes.data(), bytes.size(), image, nullptr) ||
        image.width < uint32_t(left + width) || image.height < uint32_t(height)) {
        throw std::runtime_error("cannot read the skin image " + file.string());
    }
    std::vector<uint32_t> piece;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = image.pixels.data() + size_t(y) * image.width + left;
        piece.insert(piece.end(), row, row + width);
    }
    return CreateBitmap(width, height, 1, 32, piece.data());
}

// A skin piece selected into its own DC.
struct SkinDC {
    explicit SkinDC(HBITMAP piece) : bitmap(piece) {
        hdc = CreateCompatibleDC(nullptr);
        SelectObject(hdc, bitmap);
    }
    ~SkinDC() {
        DeleteDC(hdc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC hdc;
};

// Times a premultiplied blend of the source onto a 5-6-5 bitmap, beside memcpy of the source's
// rows at the target's size.
void measureBlend(benchmark::State& state, HDC source, int sourceWidth, int targetWidth,
                  int height) {
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC target(screen, frameWidth, frameHeight);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    measure(state, size_t(targetWidth) * height * 4, [&] {
        AlphaBlend(target.hdc, 40, 100, targetWidth, height, source, 0, 0, sourceWidth, height,
                   blend);
    });
    wince::gdi::releaseScreenDC(screen);
}

void ShippedSliderStripOnto565(benchmark::State& state) {
    wince::test::TestDevice device;
    SkinDC strip(skinPiece("btn_common_slider.png", stripFrameWidth, stripHeight));
    measureBlend(state, strip.hdc, stripFrameWidth, stripFrameWidth, stripHeight);
}

void ShippedKnobOnto565(benchmark::State& state) {
    wince::test::TestDevice device;
    SkinDC knob(skinPiece("sliderBtn.png", knobSide, knobSide));
    measureBlend(state, knob.hdc, knobSide, knobSide, knobSide);
}

void StretchedStripMiddleOnto565(benchmark::State& state) {
    wince::test::TestDevice device;
    SkinDC column(skinPiece("btn_common_slider.png", 1, stripHeight, middleColumn));
    measureBlend(state, column.hdc, 1, widerMiddle, stripHeight);
}

// A caption as a label draws it: its text rendered once, then copied through a mask that keeps
// the target wherever the text's background is.
void LabelThroughItsMask(benchmark::State& state) {
    wince::test::TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, frameWidth, frameHeight});
    MemoryDC target(screen, frameWidth, frameHeight);
    MemoryDC text(screen, labelWidth, labelHeight);
    RECT area{0, 0, labelWidth, labelHeight};
    FillRect(text.hdc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(text.hdc, RGB(255, 255, 255));
    SetBkMode(text.hdc, TRANSPARENT);
    DrawTextW(text.hdc, u"Brightness 100 %", -1, &area, DT_SINGLELINE | DT_VCENTER);
    HBITMAP mask = CreateBitmap(labelWidth, labelHeight, 1, 1, nullptr);
    HDC maskDC = CreateCompatibleDC(nullptr);
    SelectObject(maskDC, mask);
    SetBkColor(text.hdc, RGB(0, 0, 0));
    BitBlt(maskDC, 0, 0, labelWidth, labelHeight, text.hdc, 0, 0, SRCCOPY);
    DeleteDC(maskDC);
    measure(state, size_t(labelWidth) * labelHeight * 2, [&] {
        MaskBlt(target.hdc, 43, 120, labelWidth, labelHeight, text.hdc, 0, 0, mask, 0, 0,
                0xCCAA0029);
    });
    DeleteObject(mask);
    wince::gdi::releaseScreenDC(screen);
}

} // namespace

BENCHMARK(ShippedSliderStripOnto565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ShippedKnobOnto565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchedStripMiddleOnto565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LabelThroughItsMask)->UseManualTime()->Unit(benchmark::kMicrosecond);
