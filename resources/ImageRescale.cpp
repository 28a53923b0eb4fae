// The one-time shrink of a skin file. The new image is encoded into a copy beside the original,
// which is replaced only once the copy is completely written, so an interruption or a full disk
// never leaves a broken skin image.
#include "resources/ImageFiles.h"

#include "resources/ImagingFactory.h"
#include "shell/Errors.h"
#include "shell/ToolkitState.h"

#include <windows.h>

#include <algorithm>

#ifndef UNDER_CE
// A Windows CE call that desktop Windows lacks; compat/ supplies it for a desktop run.
extern "C" BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source);
#endif

namespace {

constexpr WCHAR newFileSuffix[] = TEXT(".new");

// trunc(side x factor), but never 0: the Imaging component reads a side of 0 as "keep the size".
UINT scaledSide(UINT side) {
    return std::max<UINT>(1, UINT(double(side) * toolkit.scaleFactor));
}

IBitmapImage* scaledBitmap(const WideString& path) {
    IImagingFactory* factory = imagingFactory();
    IImage* image = nullptr;
    if (FAILED(factory->CreateImageFromFile(path.c_str(), &image)) || image == nullptr) {
        return nullptr; // not a decodable image: left as it is
    }
    ImageInfo info = {};
    IBitmapImage* bitmap = nullptr;
    if (SUCCEEDED(image->GetImageInfo(&info))) {
        factory->CreateBitmapFromImage(image, scaledSide(info.Width), scaledSide(info.Height),
                                       info.PixelFormat, InterpolationHintBicubic, &bitmap);
    }
    image->Release();
    return bitmap;
}

// The first installed PNG encoder; false when there is none.
bool findPngEncoder(CLSID& encoder) {
    UINT count = 0;
    ImageCodecInfo* encoders = nullptr;
    imagingFactory()->GetInstalledEncoders(&count, &encoders);
    bool found = false;
    for (UINT i = 0; i < count && encoders != nullptr && !found; ++i) {
        if (encoders[i].FormatID == ImageFormatPNG) {
            encoder = encoders[i].Clsid;
            found = true;
        }
    }
    CoTaskMemFree(encoders);
    return found;
}

// Encodes `image` into `file`. On a failing step returns false with the step's result and name.
bool encodeToFile(IImage* image, ImageInfo& info, const CLSID& encoderClass, const WideString& file,
                  HRESULT& hr, LPCWSTR& step) {
    IImageEncoder* encoder = nullptr;
    IImageSink* sink = nullptr;
    step = TEXT("CreateImageEncoderToFile");
    hr = imagingFactory()->CreateImageEncoderToFile(&encoderClass, file.c_str(), &encoder);
    if (SUCCEEDED(hr)) {
        step = TEXT("GetEncodeSink");
        hr = encoder->GetEncodeSink(&sink);
    }
    if (SUCCEEDED(hr)) {
        step = TEXT("BeginSink");
        hr = sink->BeginSink(&info, nullptr);
    }
    if (SUCCEEDED(hr)) {
        step = TEXT("PushIntoSink");
        hr = image->PushIntoSink(sink);
    }
    bool written = SUCCEEDED(hr);
    if (encoder != nullptr) {
        // The file is complete only when the encoder has finished it.
        written = SUCCEEDED(encoder->TerminateEncoder()) && written;
    }
    if (sink != nullptr) {
        sink->Release();
    }
    if (encoder != nullptr) {
        encoder->Release();
    }
    return written;
}

} // namespace

WideString rescaledCopyOf(const WideString& path) {
    return path + newFileSuffix;
}

bool writeRescaledCopy(const WideString& path) {
    IBitmapImage* bitmap = scaledBitmap(path);
    if (bitmap == nullptr) {
        return false;
    }
    IImage* image = nullptr;
    ImageInfo info = {};
    CLSID encoderClass = {};
    bool written = false;
    if (SUCCEEDED(bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image))) &&
        SUCCEEDED(image->GetImageInfo(&info)) && findPngEncoder(encoderClass)) {
        WideString copy = rescaledCopyOf(path);
        HRESULT hr = S_OK;
        LPCWSTR step = nullptr;
        written = encodeToFile(image, info, encoderClass, copy, hr, step);
        if (!written) {
            DeleteFileW(copy.c_str());
            checkImagingResult(hr, step);
        }
    }
    if (image != nullptr) {
        image->Release();
    }
    bitmap->Release();
    return written;
}

void replaceByRescaledCopy(const WideString& path) {
    WideString copy = rescaledCopyOf(path);
    if (!DeleteAndRenameFile(path.c_str(), copy.c_str())) {
        DeleteFileW(copy.c_str());
    }
}

void rescaleImageFile(const WideString& path) {
    if (writeRescaledCopy(path)) {
        replaceByRescaledCopy(path);
    }
}
