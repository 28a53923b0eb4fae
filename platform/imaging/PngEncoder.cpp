// The PNG encoder: its sink collects one frame, and TerminateEncoder writes it to the file.
// The file is only created then, so an encoding that fails or is abandoned leaves whatever
// was stored under that name untouched.
#include "FrameSink.h"

#include "platform/base/Unicode.h"

#include <string>

namespace wince::imaging {

namespace {

class PngEncoder final : public FrameSink<IImageEncoder> {
public:
    explicit PngEncoder(const WCHAR* fileName) : fileName_(wideView(fileName)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return answerQuery(iid, object,
                           {{IID_IUnknown, static_cast<IImageEncoder*>(this)},
                            {IID_IImageEncoder, static_cast<IImageEncoder*>(this)},
                            {IID_IImageSink, static_cast<IImageSink*>(this)}});
    }

    // The encoder was made for a file; there is no stream to attach it to.
    HRESULT STDMETHODCALLTYPE InitEncoder(IStream*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetEncodeSink(IImageSink** sink) override {
        if (!sink) {
            return E_POINTER;
        }
        if (terminated_) {
            *sink = nullptr;
            return E_UNEXPECTED;
        }
        *sink = static_cast<IImageSink*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE TerminateEncoder() override {
        if (terminated_) {
            return E_UNEXPECTED;
        }
        terminated_ = true;
        if (!receiver_.complete()) {
            return E_FAIL; // no whole frame was pushed: nothing is written
        }
        const CollectedFrame& frame = receiver_.frame();
        std::vector<uint8_t> png;
        if (!png::encodePngFromArgb(frame.pixels.data(), frame.width, frame.height, frame.width,
                                    png, nullptr)) {
            return E_FAIL;
        }
        return writeImageFile(fileName_.c_str(), png);
    }

private:
    std::u16string fileName_;
    bool terminated_ = false;
};

} // namespace

IImageEncoder* createPngEncoder(const WCHAR* fileName) {
    return new PngEncoder(fileName);
}

} // namespace wince::imaging
