// Rescaling premultiplied images with pixman. Bicubic uses pixman's separable convolution
// filter, which also averages over the source area when shrinking.
#include "ImagingPrivate.h"

#include <pixman.h>

#include <algorithm>

namespace wince::imaging {

namespace {

// Fractional positions of the convolution filter are resolved to 1/16 of a pixel.
constexpr int filterSubsampleBits = 4;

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

// A shrinking convolution samples the whole source area under each target pixel; an
// enlarging one samples at the pixel's centre.
pixman_kernel_t sampleKernel(double scale) {
    return scale > 1.0 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
}

void setFilter(pixman_image_t* source, InterpolationHint hint, double scaleX, double scaleY) {
    FilterChoice choice = chooseFilter(hint);
    if (!choice.convolution) {
        pixman_image_set_filter(source, choice.filter, nullptr, 0);
        return;
    }
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY), choice.reconstruct,
        choice.reconstruct, sampleKernel(scaleX), sampleKernel(scaleY), filterSubsampleBits,
        filterSubsampleBits);
    pixman_image_set_filter(source, choice.filter, parameters, count);
    free(parameters);
}

// A cubic kernel overshoots; a colour channel must never exceed its pixel's alpha.
void keepPremultiplied(std::vector<uint32_t>& pixels) {
    for (auto& pixel : pixels) {
        uint32_t alpha = pixel >> 24;
        auto clamp = [alpha](uint32_t c) { return std::min(c & 0xFF, alpha); };
        pixel =
            (alpha << 24) | (clamp(pixel >> 16) << 16) | (clamp(pixel >> 8) << 8) | clamp(pixel);
    }
}

} // namespace

std::vector<uint32_t> scalePremultiplied(const std::vector<uint32_t>& pixels, UINT width,
                                         UINT height, UINT newWidth, UINT newHeight,
                                         InterpolationHint hint) {
    std::vector<uint32_t> scaled(size_t(newWidth) * newHeight, 0);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, int(width), int(height),
                                 const_cast<uint32_t*>(pixels.data()), int(width * 4));
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, int(newWidth), int(newHeight), scaled.data(), int(newWidth * 4));
    double scaleX = double(width) / newWidth;
    double scaleY = double(height) / newHeight;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                                pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD); // edges keep their colour
    setFilter(source, hint, scaleX, scaleY);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0,
                             int(newWidth), int(newHeight));
    pixman_image_unref(source);
    pixman_image_unref(target);
    keepPremultiplied(scaled);
    return scaled;
}

} // namespace wince::imaging
