// Every product of two 8-bit values is rounded to the nearest multiple of 1/255, as pixman
// rounds it. The loops are plain 16-bit arithmetic without branches, for the compiler to
// vectorise (the folder's CMakeLists.txt builds this file at -O3). On x86-64 each row function
// is built twice, for any processor and for AVX2, which takes twice the pixels per instruction
// (ROW_LOOP). What a row function calls is inlined into both.
#include "Blend565.h"

#include "Rgb16.h"

#include "VectorRows.h"

#include <algorithm>
#include <cstring>

namespace wince::rows {

namespace {

constexpr uint16_t opaque = 255;

// A 32-bit pixel is read as its two 16-bit halves, alpha and red above green and blue, without
// narrowing 32-bit values, which would otherwise take most of a vectorised loop's time.
using rows::Half;
using rows::multiply;

struct Channels {
    uint16_t a, r, g, b;
};

inline Channels channelsAt(const Half* pixels, int i) {
    uint16_t low = pixels[2 * i], high = pixels[2 * i + 1];
    return {uint16_t(high >> 8), uint16_t(high & 0xFF), uint16_t(low >> 8), uint16_t(low & 0xFF)};
}

// A premultiplied source over a 5-6-5 pixel. Channels above their alpha (bad premultiplication)
// saturate instead of wrapping.
inline uint16_t over(Channels source, uint16_t target) {
    uint16_t keep = uint16_t(opaque - source.a);
    uint16_t r = std::min<uint16_t>(opaque, source.r + multiply(widen5(target >> 11), keep));
    uint16_t g =
        std::min<uint16_t>(opaque, source.g + multiply(widen6((target >> 5) & 0x3F), keep));
    uint16_t b = std::min<uint16_t>(opaque, source.b + multiply(widen5(target & 0x1F), keep));
    return packRgb565(r, g, b);
}

// At full constant alpha the source is not scaled: x * 255 / 255 is x.
template <bool scaled>
[[gnu::always_inline]] inline void
blendRun(uint16_t* __restrict target, const Half* __restrict source, int count, uint16_t alpha) {
    for (int i = 0; i < count; ++i) {
        Channels s = channelsAt(source, i);
        if constexpr (scaled) {
            s = {multiply(s.a, alpha), multiply(s.r, alpha), multiply(s.g, alpha),
                 multiply(s.b, alpha)};
        }
        target[i] = over(s, target[i]);
    }
}

// An opaque source at full constant alpha leaves nothing of the target: the blend gives
// exactly the source's channels, narrowed.
[[gnu::always_inline]] inline void copyRun(uint16_t* __restrict target,
                                           const Half* __restrict source, int count) {
    for (int i = 0; i < count; ++i) {
        Channels s = channelsAt(source, i);
        target[i] = packRgb565(s.r, s.g, s.b);
    }
}

// Skin images are mostly long runs of wholly transparent and of wholly opaque pixels. Pixels
// are sorted into such runs a group at a time, read as pairs to halve the work, and each run
// goes through its own loop.
constexpr int groupSize = 8;
constexpr uint64_t pairOpaque = 0xFF000000FF000000;

enum class Run { Clear, Opaque, Mixed };

inline uint64_t pairAt(const uint32_t* pixels) {
    uint64_t pair;
    std::memcpy(&pair, pixels, sizeof(pair));
    return pair;
}

[[gnu::always_inline]] inline Run kindOfGroup(const uint32_t* group, bool fullStrength) {
    uint64_t all = ~uint64_t(0), any = 0;
    for (int i = 0; i < groupSize; i += 2) {
        all &= pairAt(group + i);
        any |= pairAt(group + i);
    }
    // Only a pixel that is zero throughout adds nothing: a transparent one with colour still
    // adds its colour.
    if (any == 0) {
        return Run::Clear;
    }
    return fullStrength && (all & pairOpaque) == pairOpaque ? Run::Opaque : Run::Mixed;
}

[[gnu::always_inline]] inline void applyRun(Run kind, uint16_t* target, const Half* source,
                                            int count, uint16_t alpha) {
    if (kind == Run::Opaque) {
        copyRun(target, source, count);
    } else if (kind == Run::Mixed && alpha == opaque) {
        blendRun<false>(target, source, count, alpha);
    } else if (kind == Run::Mixed) {
        blendRun<true>(target, source, count, alpha);
    }
}

[[gnu::always_inline]] inline void fadeRow(uint16_t* target, const uint16_t* source, int count,
                                           uint8_t alpha) {
    // The two products never sum past 255.
    uint16_t inverse = uint16_t(opaque - alpha);
    for (int i = 0; i < count; ++i) {
        uint16_t s = source[i], d = target[i];
        uint16_t r = multiply(widen5(s >> 11), alpha) + multiply(widen5(d >> 11), inverse);
        uint16_t g =
            multiply(widen6((s >> 5) & 0x3F), alpha) + multiply(widen6((d >> 5) & 0x3F), inverse);
        uint16_t b = multiply(widen5(s & 0x1F), alpha) + multiply(widen5(d & 0x1F), inverse);
        target[i] = packRgb565(r, g, b);
    }
}

[[gnu::always_inline]] inline void overRow(uint16_t* target, const uint32_t* source, int count,
                                           uint8_t alpha) {
    const auto* halves = reinterpret_cast<const Half*>(source);
    bool fullStrength = alpha == opaque;
    int start = 0;
    while (start + groupSize <= count) {
        Run kind = kindOfGroup(source + start, fullStrength);
        int end = start + groupSize;
        while (end + groupSize <= count && kindOfGroup(source + end, fullStrength) == kind) {
            end += groupSize;
        }
        applyRun(kind, target + start, halves + 2 * start, end - start, alpha);
        start = end;
    }
    // The last few pixels are sorted with the group that ends the row, which overlaps them.
    Run kind =
        count >= groupSize ? kindOfGroup(source + count - groupSize, fullStrength) : Run::Mixed;
    applyRun(kind, target + start, halves + 2 * start, count - start, alpha);
}

[[gnu::always_inline]] inline void overRowRepeated(uint16_t* target, uint32_t source, int count,
                                                   uint8_t alpha) {
    Channels s = {uint16_t(source >> 24), uint16_t((source >> 16) & 0xFF),
                  uint16_t((source >> 8) & 0xFF), uint16_t(source & 0xFF)};
    if (source == 0) {
        return;
    }
    if (alpha == opaque && s.a == opaque) {
        std::fill_n(target, count, packRgb565(s.r, s.g, s.b));
        return;
    }
    s = {multiply(s.a, alpha), multiply(s.r, alpha), multiply(s.g, alpha), multiply(s.b, alpha)};
    for (int i = 0; i < count; ++i) {
        target[i] = over(s, target[i]);
    }
}

} // namespace

ROW_LOOP(fade565, fadeRow, (uint16_t * target, const uint16_t* source, int count, uint8_t alpha),
         (target, source, count, alpha))
ROW_LOOP(over565, overRow, (uint16_t * target, const uint32_t* source, int count, uint8_t alpha),
         (target, source, count, alpha))
ROW_LOOP(over565Repeated, overRowRepeated,
         (uint16_t * target, uint32_t source, int count, uint8_t alpha),
         (target, source, count, alpha))

} // namespace wince::rows
