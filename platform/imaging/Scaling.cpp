// Rescaling premultiplied images with pixman. Bicubic and averaging use pixman's separable
// convolution filter, which also averages over the source area when shrinking, one axis at a
// time. A large target is made in bands of rows on several threads. Each band computes what it
// reads itself, and pixman places every target pixel by the same arithmetic in any band, so
// the bands give exactly the pixels of one whole composite.
#include "ImagingPrivate.h"
#include "PixelFormats.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace wince::imaging {

namespace {

// Fractional positions of the convolution filter are resolved to 1/16 of a pixel.
constexpr int filterSubsampleBits = 4;

// A thread takes tens of microseconds to start, and each band of a two-pass scale recomputes
// the source rows its kernel shares with its neighbours, so a band is kept to at least this
// much of the target.
constexpr size_t minimumBandPixels = 8192;
constexpr UINT minimumBandRows = 24;
constexpr unsigned maximumBands = 4;

struct FilterChoice {
    pixman_filter_t filter = PIXMAN_FILTER_BILINEAR;
    pixman_kernel_t reconstruct = PIXMAN_KERNEL_IMPULSE;
    bool convolution = false;
};

FilterChoice chooseFilter(InterpolationHint hint) {
    switch (hint) {
    case InterpolationHintNearestNeighbor:
        return {PIXMAN_FILTER_NEAREST};
    case InterpolationHintBicubic:
        return {PIXMAN_FILTER_SEPARABLE_CONVOLUTION, PIXMAN_KERNEL_CUBIC, true};
    case InterpolationHintAveraging:
        return {PIXMAN_FILTER_SEPARABLE_CONVOLUTION, PIXMAN_KERNEL_BOX, true};
    default:
        return {PIXMAN_FILTER_BILINEAR};
    }
}

// One axis of a convolution. A shrinking axis samples the whole source area under each target
// pixel, an enlarging one samples at the pixel's centre, and an axis that keeps its size takes
// each pixel as it is: an impulse seen through a one-pixel box is a single tap of weight 1.
struct AxisKernel {
    pixman_kernel_t reconstruct;
    pixman_kernel_t sample;
};

AxisKernel axisKernel(pixman_kernel_t reconstruct, double scale) {
    if (scale == 1.0) {
        return {PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX};
    }
    return {reconstruct, scale > 1.0 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE};
}

// The filter of one composite, made once and given to the source image of every band.
class Filter {
public:
    Filter(const FilterChoice& choice, double scaleX, double scaleY) : filter_(choice.filter) {
        if (choice.convolution) {
            AxisKernel x = axisKernel(choice.reconstruct, scaleX);
            AxisKernel y = axisKernel(choice.reconstruct, scaleY);
            parameters_ = pixman_filter_create_separable_convolution(
                &count_, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY),
                x.reconstruct, y.reconstruct, x.sample, y.sample, filterSubsampleBits,
                filterSubsampleBits);
        }
    }
    ~Filter() { free(parameters_); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    void applyTo(pixman_image_t* image) const {
        pixman_image_set_filter(image, filter_, parameters_, count_);
    }
    // The rows of source that a convolution reads for one target pixel; the first two
    // parameters are the kernel's width and height.
    int height() const { return parameters_ ? pixman_fixed_to_int(parameters_[1]) : 2; }

private:
    pixman_filter_t filter_;
    pixman_fixed_t* parameters_ = nullptr;
    int count_ = 0;
};

struct Picture {
    const uint32_t* pixels;
    UINT width, height;
};

// One composite of `source`, scaled by (scaleX, scaleY), into `rows` rows of a target
// `width` wide, the first of which is target row `firstRow`. `source` holds the rows from
// `sourceTop` on of what is scaled: a shift by whole rows, which moves no sample.
struct Composite {
    Picture source;
    UINT sourceTop;
    double scaleX, scaleY;
    const Filter& filter;
    uint32_t* target;
    UINT width, firstRow, rows;
};

void run(const Composite& c) {
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, int(c.source.width), int(c.source.height),
                                 const_cast<uint32_t*>(c.source.pixels), int(c.source.width * 4));
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, int(c.width), int(c.rows),
                                                      c.target, int(c.width * 4));
    if (source && target) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(c.scaleX),
                                    pixman_double_to_fixed(c.scaleY));
        transform.matrix[1][2] = pixman_int_to_fixed(-int(c.sourceTop));
        pixman_image_set_transform(source, &transform);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD); // edges keep their colour
        c.filter.applyTo(source);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, int(c.firstRow), 0, 0,
                                 0, 0, int(c.width), int(c.rows));
    }
    for (pixman_image_t* image : {source, target}) {
        if (image) {
            pixman_image_unref(image);
        }
    }
}

// A separable convolution done in one pass weighs every tap of its two-dimensional kernel for
// each target pixel (36 at 2:1 bicubic); one pass per axis weighs the two kernels in turn. Only
// a shrink is split so: its kernel is the wide one, and it overshoots too little for the
// clamping between the passes to show, where an enlarged sharp edge would come out otherwise.
class Scaler {
public:
    Scaler(Picture source, UINT newWidth, UINT newHeight, const FilterChoice& choice)
        : source_(source), newWidth_(newWidth), scaleX_(double(source.width) / newWidth),
          scaleY_(double(source.height) / newHeight),
          twoPasses_(choice.convolution && scaleX_ > 1.0 && scaleY_ > 1.0),
          whole_(choice, scaleX_, scaleY_), across_(choice, scaleX_, 1.0),
          down_(choice, 1.0, scaleY_) {}

    // The rows of the pass across that target rows [top, bottom) read, with the kernel's
    // reach and a row for rounding on either side; none when there is one pass.
    std::pair<UINT, UINT> rowsAcross(UINT top, UINT bottom) const {
        if (!twoPasses_) {
            return {0, 0};
        }
        int64_t reach = down_.height() + 1;
        int64_t first = int64_t(std::floor(top * scaleY_)) - reach;
        int64_t last = int64_t(std::ceil(bottom * scaleY_)) + reach;
        return {UINT(std::max<int64_t>(0, first)), UINT(std::min<int64_t>(source_.height, last))};
    }

    // Makes target rows [top, bottom) in `scaled`, with `across` holding rowsAcross(top, bottom).
    void scaleBand(UINT top, UINT bottom, uint32_t* scaled, std::vector<uint32_t>& across) const {
        uint32_t* rows = scaled + size_t(top) * newWidth_;
        if (!twoPasses_) {
            run({source_, 0, scaleX_, scaleY_, whole_, rows, newWidth_, top, bottom - top});
            return;
        }
        auto [first, last] = rowsAcross(top, bottom);
        run({source_, 0, scaleX_, 1.0, across_, across.data(), newWidth_, first, last - first});
        Picture narrowed{across.data(), newWidth_, last - first};
        run({narrowed, first, 1.0, scaleY_, down_, rows, newWidth_, top, bottom - top});
    }

private:
    Picture source_;
    UINT newWidth_;
    double scaleX_, scaleY_;
    bool twoPasses_;
    Filter whole_, across_, down_;
};

unsigned bandCount(UINT newWidth, UINT newHeight) {
    size_t byPixels = size_t(newWidth) * newHeight / minimumBandPixels;
    size_t byRows = newHeight / minimumBandRows;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(
        std::clamp<size_t>(std::min(byPixels, byRows), 1, std::min(maximumBands, cores)));
}

} // namespace

std::vector<uint32_t> scalePremultipliedInBands(const std::vector<uint32_t>& pixels, UINT width,
                                                UINT height, UINT newWidth, UINT newHeight,
                                                InterpolationHint hint, unsigned bands) {
    bands = std::clamp(bands, 1u, newHeight);
    Scaler scaler({pixels.data(), width, height}, newWidth, newHeight, chooseFilter(hint));
    std::vector<uint32_t> scaled(size_t(newWidth) * newHeight);
    auto edge = [&](unsigned band) { return UINT(uint64_t(newHeight) * band / bands); };
    // Every buffer is allocated here, so that a band's thread has nothing left to fail.
    std::vector<std::vector<uint32_t>> across(bands);
    for (unsigned band = 0; band < bands; ++band) {
        auto [first, last] = scaler.rowsAcross(edge(band), edge(band + 1));
        across[band].resize(size_t(newWidth) * (last - first));
    }
    auto scaleBand = [&](unsigned band) {
        scaler.scaleBand(edge(band), edge(band + 1), scaled.data(), across[band]);
        // A cubic kernel overshoots; a colour channel must never exceed its pixel's alpha.
        size_t first = size_t(edge(band)) * newWidth;
        clampColourToAlpha(scaled.data() + first, size_t(edge(band + 1)) * newWidth - first);
    };
    std::vector<std::thread> helpers;
    for (unsigned band = 1; band < bands; ++band) {
        try {
            helpers.emplace_back(scaleBand, band);
        } catch (const std::system_error&) {
            scaleBand(band); // no thread to be had: the band is made here
        }
    }
    scaleBand(0);
    for (auto& helper : helpers) {
        helper.join();
    }
    return scaled;
}

std::vector<uint32_t> scalePremultiplied(const std::vector<uint32_t>& pixels, UINT width,
                                         UINT height, UINT newWidth, UINT newHeight,
                                         InterpolationHint hint) {
    return scalePremultipliedInBands(pixels, width, height, newWidth, newHeight, hint,
                                     bandCount(newWidth, newHeight));
}

} // namespace wince::imaging
