/*
 * Moves whole images between sources and sinks as 32-bit pixels. A receiver takes a frame in a
 * fixed order: begin sizes and clears it and settles the format, then pixels arrive either by push
 * or by a getBuffer and releaseBuffer pair, and end marks it complete or failed. Both pixel paths
 * meet in store, which converts into the frame, and a shared state variable rejects pixels outside
 * begin and end. collectFrame runs an image through such a sink and takes the result, while
 * pushIntoSink plays the opposite part and feeds pixels to a sink it is given.
 */
#include "FrameSink.h"

#include "PixelFormats.h"

#include "platform/base/Premultiplied.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace wince::imaging {

namespace {

bool sizeIsAllowed(UINT width, UINT height) {
    // The product is taken in 64 bits, since two large sides could wrap a 32-bit one and pass the
    // limit.
    return width > 0 && height > 0 && width <= png::maximumImageSide &&
           height <= png::maximumImageSide && uint64_t(width) * height <= png::maximumImagePixels;
}

} // namespace

// info is both input and output: the source's size and format are read, then the format fields are
// overwritten with what the source must deliver. A refused size returns before anything changes,
// so an earlier frame and its state survive.
HRESULT FrameReceiver::begin(ImageInfo* info, RECT* subarea) {
    if (!info || !sizeIsAllowed(info->Width, info->Height)) {
        return E_INVALIDARG;
    }
    // A repeated BeginSink starts the frame again: a caller may describe the image before
    // PushIntoSink describes it once more.
    try {
        // Pixels that no push covers stay zero, which is transparent black.
        frame_.pixels.assign(size_t(info->Width) * info->Height, 0);
    } catch (const std::bad_alloc&) {
        state_ = State::Failed;
        return E_OUTOFMEMORY;
    }
    frame_.width = info->Width;
    frame_.height = info->Height;
    // A buffer handed out before the restart can no longer be released into the new frame.
    pending_.clear();
    // The sink takes pixels in memory, never raw file data, and prefers straight ARGB (or
    // premultiplied pixels as they come, when it was made to take them).
    bool premultiplied = takesPremultiplied_ && info->PixelFormat == PixelFormat32bppPARGB;
    frame_.format = premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
    info->RawDataFormat = ImageFormatMemoryBMP;
    info->PixelFormat = frame_.format;
    if (subarea) {
        *subarea = RECT{0, 0, LONG(info->Width), LONG(info->Height)};
    }
    state_ = State::Receiving;
    return S_OK;
}

// The status says how the source fared, not whether this call worked: a failed status still
// returns S_OK but leaves the frame incomplete.
HRESULT FrameReceiver::end(HRESULT status) {
    if (state_ != State::Receiving) {
        return E_UNEXPECTED;
    }
    state_ = SUCCEEDED(status) ? State::Complete : State::Failed;
    pending_.clear();
    return S_OK;
}

HRESULT FrameReceiver::checkArea(const RECT* rect, RECT& area) const {
    if (state_ != State::Receiving) {
        return E_UNEXPECTED;
    }
    // No rectangle means the whole frame. Right and bottom are exclusive, so in a 4 by 3 frame {1,
    // 1, 4, 3} passes, while an empty {2, 0, 2, 3} is refused.
    area = rect ? *rect : RECT{0, 0, LONG(frame_.width), LONG(frame_.height)};
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > LONG(frame_.width) || area.bottom > LONG(frame_.height)) {
        return E_INVALIDARG;
    }
    return S_OK;
}

void FrameReceiver::store(const RECT& area, PixelFormatID format, const uint8_t* pixels,
                          ptrdiff_t stride) {
    UINT width = area.right - area.left;
    // The frame's rows are packed without padding: in a frame 10 wide, an area at left 2, top 3
    // starts at pixel 32.
    uint32_t* target = frame_.pixels.data() + size_t(area.top) * frame_.width + area.left;
    if (frame_.format != PixelFormat32bppPARGB || format != PixelFormat32bppPARGB) {
        convertPixels(format, pixels, stride, frame_.format, reinterpret_cast<uint8_t*>(target),
                      ptrdiff_t(frame_.width) * 4, width, area.bottom - area.top);
        return;
    }
    // Premultiplied pixels are kept only for rescaling, which needs no colour above its alpha
    // (premultiplying never gives one); each row is clamped while it is in the cache.
    for (LONG y = area.top; y < area.bottom; ++y, target += frame_.width, pixels += stride) {
        memcpy(target, pixels, size_t(width) * 4);
        clampColourToAlpha(target, width);
    }
}

HRESULT FrameReceiver::getBuffer(const RECT* rect, PixelFormatID format, BitmapData* data) {
    RECT area;
    if (HRESULT hr = checkArea(rect, area); FAILED(hr)) {
        return hr;
    }
    if (!data) {
        return E_INVALIDARG;
    }
    if (!isSupportedFormat(format)) {
        return IMGERR_NOCONVERSION;
    }
    UINT width = area.right - area.left;
    UINT height = area.bottom - area.top;
    size_t stride = rowStride(format, width);
    // One buffer is outstanding at a time, so a second request replaces the first. It starts
    // zeroed, not with the frame's pixels, and whatever the caller leaves unwritten overwrites
    // that area as zeros.
    pending_.assign(stride * height, 0);
    pendingArea_ = area;
    pendingFormat_ = format;
    *data = BitmapData{width, height, INT(stride), format, pending_.data(), 0};
    return S_OK;
}

HRESULT FrameReceiver::releaseBuffer(const BitmapData* data) {
    // Only the address identifies the buffer. Area, format and stride come from what getBuffer
    // remembered, so changes the caller made to those fields have no effect.
    if (state_ != State::Receiving || pending_.empty() || !data || data->Scan0 != pending_.data()) {
        return E_INVALIDARG;
    }
    store(pendingArea_, pendingFormat_, pending_.data(),
          ptrdiff_t(rowStride(pendingFormat_, pendingArea_.right - pendingArea_.left)));
    pending_.clear();
    return S_OK;
}

HRESULT FrameReceiver::push(const RECT* rect, const BitmapData* data) {
    RECT area;
    if (HRESULT hr = checkArea(rect, area); FAILED(hr)) {
        return hr;
    }
    if (!data || !data->Scan0) {
        return E_INVALIDARG;
    }
    if (!isSupportedFormat(data->PixelFormat)) {
        return IMGERR_NOCONVERSION;
    }
    UINT width = area.right - area.left;
    UINT height = area.bottom - area.top;
    // The data may be larger than the area, and its first pixel lands at the area's top left
    // corner. A negative stride is accepted for rows stored bottom up, hence the absolute value.
    if (data->Width < width || data->Height < height ||
        size_t(std::abs(data->Stride)) < width * bytesPerPixel(data->PixelFormat)) {
        return E_INVALIDARG;
    }
    store(area, data->PixelFormat, static_cast<const uint8_t*>(data->Scan0), data->Stride);
    return S_OK;
}

namespace {

// Premultiplied pixels are taken as they are, so that a copy that rescales them need not
// unpremultiply and premultiply them again.
class CollectingSink final : public FrameSink<> {
public:
    CollectingSink() : FrameSink<>(true) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object,
                           {{IID_IUnknown, static_cast<IImageSink*>(this)},
                            {IID_IImageSink, static_cast<IImageSink*>(this)}});
    }
    FrameReceiver& receiver() { return receiver_; }
};

} // namespace

HRESULT collectFrame(IImage* image, CollectedFrame& frame) {
    if (!image) {
        return E_POINTER;
    }
    auto* sink = new CollectingSink;
    HRESULT hr = image->PushIntoSink(sink);
    if (SUCCEEDED(hr)) {
        if (sink->receiver().complete()) {
            // The pixels must be moved out before Release below, which may destroy the sink that
            // holds them.
            frame = std::move(sink->receiver().frame());
        } else {
            hr = E_FAIL; // the image ended without delivering a whole frame
        }
    }
    sink->Release();
    return hr;
}

HRESULT pushIntoSink(IImageSink* sink, const ImageInfo& info, const uint8_t* pixels,
                     ptrdiff_t stride) {
    if (!sink) {
        return E_POINTER;
    }
    // The sink edits this copy, so info keeps the format the pixels really have for the comparison
    // below.
    ImageInfo negotiated = info;
    HRESULT hr = sink->BeginSink(&negotiated, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    // Pixels go in the format the sink asked for when this layer can produce it.
    PixelFormatID format =
        isSupportedFormat(negotiated.PixelFormat) ? negotiated.PixelFormat : info.PixelFormat;
    BitmapData data{info.Width, info.Height, INT(stride), format, const_cast<uint8_t*>(pixels), 0};
    // Declared out here because data points into it until PushPixelData returns.
    std::vector<uint8_t> converted;
    if (format != info.PixelFormat) {
        size_t convertedStride = rowStride(format, info.Width);
        converted.resize(convertedStride * info.Height);
        convertPixels(info.PixelFormat, pixels, stride, format, converted.data(),
                      ptrdiff_t(convertedStride), info.Width, info.Height);
        data.Stride = INT(convertedStride);
        data.Scan0 = converted.data();
    }
    RECT whole{0, 0, LONG(info.Width), LONG(info.Height)};
    hr = sink->PushPixelData(&whole, &data, TRUE);
    // Once BeginSink succeeded, EndSink is called even after a failed push, so that the sink
    // learns of the failure. The push's error takes precedence over the one from EndSink.
    HRESULT ended = sink->EndSink(hr);
    return FAILED(hr) ? hr : ended;
}

} // namespace wince::imaging
