// Rescaling premultiplied images with pixman. Bicubic and averaging use pixman's separable
// convolution filter, which also averages over the source area when shrinking, one axis at a
// time. A large target is made in bands of columns on several threads: pixman places every
// target pixel by the same arithmetic in any band, so the bands give exactly the pixels of one
// whole composite.
#include "BandWorkers.h"
#include "ImagingPrivate.h"
#include "PixelFormats.h"

#include "platform/base/Premultiplied.h"

#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace wince::imaging {

namespace {

// Fractional positions of the convolution filter are resolved to 1/16 of a pixel.
constexpr int filterSubsampleBits = 4;

// Handing a band to another thread takes some tens of microseconds, so a band is kept to at
// least this much of the target; four bands keep the workers and the calling thread busy.
constexpr size_t minimumBandPixels = 2048;
constexpr UINT minimumBandColumns = 16;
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

private:
    pixman_filter_t filter_;
    pixman_fixed_t* parameters_ = nullptr;
    int count_ = 0;
};

// Pixels in rows `stride` pixels apart.
struct Picture {
    uint32_t* pixels;
    UINT width, height, stride;
};

// One composite of `source`, scaled by (scaleX, scaleY), into `target`, whose first column is
// column `firstColumn` of the whole scaled image.
void composite(const Picture& source, double scaleX, double scaleY, const Filter& filter,
               const Picture& target, UINT firstColumn) {
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, int(source.width), int(source.height),
                                 source.pixels, int(source.stride * 4));
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, int(target.width), int(target.height),
                                 target.pixels, int(target.stride * 4));
    if (from && to) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                                    pixman_double_to_fixed(scaleY));
        pixman_image_set_transform(from, &transform);
        pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD); // edges keep their colour
        filter.applyTo(from);
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, int(firstColumn), 0, 0, 0, 0, 0,
                                 int(target.width), int(target.height));
    }
    for (pixman_image_t* image : {from, to}) {
        if (image) {
            pixman_image_unref(image);
        }
    }
}

// A separable convolution done in one pass weighs every tap of its two-dimensional kernel for
// each target pixel (36 at 2:1 bicubic); one pass per axis weighs the two kernels in turn. Only
// a shrink is split so: its kernel is the wide one, and it overshoots too little for the
// clamping between the passes to show, where an enlarged sharp edge would come out otherwise.
// A band of target columns needs only the same columns of the pass across, so bands share
// nothing they write.
class Scaler {
public:
    Scaler(Picture source, Picture target, const FilterChoice& choice)
        : source_(source), target_(target), scaleX_(double(source.width) / target.width),
          scaleY_(double(source.height) / target.height),
          twoPasses_(choice.convolution && scaleX_ > 1.0 && scaleY_ > 1.0),
          whole_(choice, scaleX_, scaleY_), across_(choice, scaleX_, 1.0),
          down_(choice, 1.0, scaleY_) {}

    // The pixels of the pass across that target columns [left, right) need; none when there
    // is one pass.
    size_t acrossSize(UINT left, UINT right) const {
        return twoPasses_ ? size_t(right - left) * source_.height : 0;
    }

    // Makes target columns [left, right), with `across` of acrossSize(left, right).
    void scaleBand(UINT left, UINT right, std::vector<uint32_t>& across) const {
        Picture band{target_.pixels + left, right - left, target_.height, target_.stride};
        if (!twoPasses_) {
            composite(source_, scaleX_, scaleY_, whole_, band, left);
        } else {
            Picture between{across.data(), right - left, source_.height, right - left};
            composite(source_, scaleX_, 1.0, across_, between, left);
            composite(between, 1.0, scaleY_, down_, band, 0);
        }
        // A cubic kernel overshoots; a colour channel must never exceed its pixel's alpha.
        for (UINT y = 0; y < band.height; ++y) {
            clampColourToAlpha(band.pixels + size_t(y) * band.stride, band.width);
        }
    }

private:
    Picture source_, target_;
    double scaleX_, scaleY_;
    bool twoPasses_;
    Filter whole_, across_, down_;
};

unsigned bandCount(UINT newWidth, UINT newHeight) {
    size_t byPixels = size_t(newWidth) * newHeight / minimumBandPixels;
    size_t byColumns = newWidth / minimumBandColumns;
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(
        std::clamp<size_t>(std::min(byPixels, byColumns), 1, std::min(maximumBands, cores)));
}

} // namespace

std::vector<uint32_t> scalePremultipliedInBands(const std::vector<uint32_t>& pixels, UINT width,
                                                UINT height, UINT newWidth, UINT newHeight,
                                                InterpolationHint hint, unsigned bands) {
    bands = std::clamp(bands, 1u, newWidth);
    std::vector<uint32_t> scaled(size_t(newWidth) * newHeight);
    Scaler scaler({const_cast<uint32_t*>(pixels.data()), width, height, width},
                  {scaled.data(), newWidth, newHeight, newWidth}, chooseFilter(hint));
    auto edge = [&](unsigned band) { return UINT(uint64_t(newWidth) * band / bands); };
    // Every buffer is allocated here, so that a band's thread has nothing left to fail.
    std::vector<std::vector<uint32_t>> across(bands);
    for (unsigned band = 0; band < bands; ++band) {
        across[band].resize(scaler.acrossSize(edge(band), edge(band + 1)));
    }
    runInBands(bands,
               [&](unsigned band) { scaler.scaleBand(edge(band), edge(band + 1), across[band]); });
    return scaled;
}

std::vector<uint32_t> scalePremultiplied(const std::vector<uint32_t>& pixels, UINT width,
                                         UINT height, UINT newWidth, UINT newHeight,
                                         InterpolationHint hint) {
    return scalePremultipliedInBands(pixels, width, height, newWidth, newHeight, hint,
                                     bandCount(newWidth, newHeight));
}

} // namespace wince::imaging
