// Shared by the Imaging tests: COM pointers that release themselves, a factory, and images
// made from known pixels.
#pragma once

#include <imaging.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wince::test {

// Gives imaging tests a COM thread, a factory and ways to move pixels in and out of images. SetUp
// initialises COM and creates the factory; TearDown undoes this in reverse order. Helpers write
// known ARGB pixels into a new bitmap or read an image back as a tightly packed array, with
// LockBits doing the format conversion. Interface pointers held as ComPtr release their reference
// when they go out of scope.
struct ReleaseInterface {
    void operator()(IUnknown* object) const {
        if (object) {
            object->Release();
        }
    }
};
// Takes over the reference the raw pointer already holds; no AddRef is made.
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ReleaseInterface>;

class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // S_OK, and not S_FALSE, also demands that no earlier test left this thread initialised.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        IImagingFactory* created = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IImagingFactory, reinterpret_cast<void**>(&created)),
                  S_OK);
        factory.reset(created);
    }
    void TearDown() override {
        factory.reset();
        CoUninitialize();
    }

    // A bitmap that stores, in `format`, the given straight ARGB pixels.
    ComPtr<IBitmapImage> bitmapOf(UINT width, UINT height, PixelFormatID format,
                                  const std::vector<uint32_t>& pixels) {
        IBitmapImage* bitmap = nullptr;
        EXPECT_EQ(factory->CreateNewBitmap(width, height, format, &bitmap), S_OK);
        BitmapData data{};
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
        for (UINT y = 0; y < height; ++y) {
            // Source rows are packed and buffer rows are Stride bytes apart, so each is copied on
            // its own; `pixels` must hold width * height values.
            memcpy(static_cast<uint8_t*>(data.Scan0) + y * data.Stride, &pixels[y * width],
                   width * 4);
        }
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        return ComPtr<IBitmapImage>(bitmap);
    }

    // All pixels of an image as 32-bit values of `format`, read through a bitmap copy.
    std::vector<uint32_t> pixelsOf(IImage* image, PixelFormatID format) {
        IBitmapImage* copy = nullptr;
        // A size of 0 x 0 keeps the image's own, so nothing is scaled.
        EXPECT_EQ(factory->CreateBitmapFromImage(image, 0, 0, format,
                                                 InterpolationHintNearestNeighbor, &copy),
                  S_OK);
        ComPtr<IBitmapImage> owned(copy);
        return lockedPixels(copy, format);
    }

    static std::vector<uint32_t> lockedPixels(IBitmapImage* bitmap, PixelFormatID format) {
        SIZE size{};
        bitmap->GetSize(&size);
        BitmapData data{};
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, format, &data), S_OK);
        // Pixel (x, y) lands at y * cx + x. Rows are copied at 4 bytes a pixel, so `format` must
        // be a 32-bit one.
        std::vector<uint32_t> pixels(size_t(size.cx) * size.cy);
        for (LONG y = 0; y < size.cy; ++y) {
            memcpy(&pixels[y * size.cx], static_cast<uint8_t*>(data.Scan0) + y * data.Stride,
                   size.cx * 4);
        }
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        return pixels;
    }

    static IImage* imageOf(IBitmapImage* bitmap) {
        IImage* image = nullptr;
        // QueryInterface adds a reference, which the caller must release.
        EXPECT_EQ(bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image)), S_OK);
        return image;
    }

    ComPtr<IImagingFactory> factory;
};

} // namespace wince::test
