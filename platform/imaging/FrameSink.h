// An image sink that collects one frame of pixels as straight ARGB, or, when it is told to take
// them so, as premultiplied ARGB from a source that has them, with any colour above its alpha
// lowered to it. The encoder and the factory's image copies are built on it.
#pragma once

#include "ComObject.h"
#include "ImagingPrivate.h"

namespace wince::imaging {

class FrameReceiver {
public:
    explicit FrameReceiver(bool takesPremultiplied) : takesPremultiplied_(takesPremultiplied) {}

    HRESULT begin(ImageInfo* info, RECT* subarea);
    HRESULT end(HRESULT status);
    HRESULT getBuffer(const RECT* rect, PixelFormatID format, BitmapData* data);
    HRESULT releaseBuffer(const BitmapData* data);
    HRESULT push(const RECT* rect, const BitmapData* data);

    // True once a frame was begun and ended successfully.
    bool complete() const { return state_ == State::Complete; }
    CollectedFrame& frame() { return frame_; }

private:
    enum class State { Idle, Receiving, Complete, Failed };
    HRESULT checkArea(const RECT* rect, RECT& area) const;
    void store(const RECT& area, PixelFormatID format, const uint8_t* pixels, ptrdiff_t stride);

    bool takesPremultiplied_;
    State state_ = State::Idle;
    CollectedFrame frame_;
    // The buffer handed out by getBuffer, waiting for releaseBuffer.
    std::vector<uint8_t> pending_;
    RECT pendingArea_{};
    PixelFormatID pendingFormat_ = 0;
};

template <class... Others>
class FrameSink : public com::Object<IImageSink, Others...> {
public:
    explicit FrameSink(bool takesPremultiplied = false) : receiver_(takesPremultiplied) {}

    HRESULT STDMETHODCALLTYPE BeginSink(ImageInfo* info, RECT* subarea) override {
        return receiver_.begin(info, subarea);
    }
    HRESULT STDMETHODCALLTYPE EndSink(HRESULT status) override { return receiver_.end(status); }
    // No format this sink takes has a palette.
    HRESULT STDMETHODCALLTYPE SetPalette(const ColorPalette*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPixelDataBuffer(const RECT* rect, PixelFormatID format, BOOL,
                                                 BitmapData* data) override {
        return receiver_.getBuffer(rect, format, data);
    }
    HRESULT STDMETHODCALLTYPE ReleasePixelDataBuffer(const BitmapData* data) override {
        return receiver_.releaseBuffer(data);
    }
    HRESULT STDMETHODCALLTYPE PushPixelData(const RECT* rect, const BitmapData* data,
                                            BOOL) override {
        return receiver_.push(rect, data);
    }
    // Raw file data is refused in the negotiation, so none should arrive.
    HRESULT STDMETHODCALLTYPE PushRawData(const void*, UINT) override { return E_NOTIMPL; }

protected:
    FrameReceiver receiver_;
};

} // namespace wince::imaging
