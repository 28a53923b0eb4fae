// PNG files through the Imaging factory: decoding, encoding, the codec lists, and files that
// must be refused.
#include "ImagingFixture.h"
#include "PngFiles.h"

#include "platform/device/TestDevice.h"

#include <cstring>

using namespace wince::test;

namespace {

// Passes PNG data through the Imaging factory in both directions, using the files of a test device
// as its storage. Tests place bytes on the device, or have save encode an image there, then read
// the file back through load and compare pixels as 32-bit values. Refused input is judged by its
// HRESULT and by an out pointer that must come back null. save takes its encoder from the
// installed list through pngEncoder, and an encoder changes its target file only once
// TerminateEncoder succeeds. Interfaces held in ComPtr are released on early returns too.
class PngImages : public ImagingTest {
protected:
    ComPtr<IImage> load(std::u16string_view path, HRESULT* result = nullptr) {
        // Neither null nor an object, so a failing call that leaves the out pointer untouched is
        // caught by the check below.
        IImage* image = reinterpret_cast<IImage*>(0x1);
        HRESULT hr = factory->CreateImageFromFile(std::u16string(path).c_str(), &image);
        if (result) {
            *result = hr;
        }
        EXPECT_EQ(SUCCEEDED(hr), image != nullptr) << "an image exactly when it succeeds";
        // A failed call's pointer is not wrapped: it could still be the 0x1 from above, and ComPtr
        // would release it.
        return ComPtr<IImage>(SUCCEEDED(hr) ? image : nullptr);
    }

    CLSID pngEncoder() {
        UINT count = 0;
        ImageCodecInfo* codecs = nullptr;
        EXPECT_EQ(factory->GetInstalledEncoders(&count, &codecs), S_OK);
        // The CLSID is copied out before the block is freed, because codecs[0] lies inside that
        // block.
        CLSID clsid = count == 1 ? codecs[0].Clsid : CLSID{};
        CoTaskMemFree(codecs);
        return clsid;
    }

    // Encodes an image to a file the way the system does: the sink is begun by the caller and
    // again by PushIntoSink.
    HRESULT save(IImage* image, std::u16string_view path) {
        CLSID clsid = pngEncoder();
        IImageEncoder* encoder = nullptr;
        HRESULT hr =
            factory->CreateImageEncoderToFile(&clsid, std::u16string(path).c_str(), &encoder);
        if (FAILED(hr)) {
            return hr;
        }
        // Ownership is taken only after the failure check, and before the sink's, so the sink is
        // released first and the encoder after it.
        ComPtr<IImageEncoder> ownedEncoder(encoder);
        IImageSink* sink = nullptr;
        EXPECT_EQ(encoder->GetEncodeSink(&sink), S_OK);
        ComPtr<IImageSink> ownedSink(sink);
        ImageInfo info{};
        image->GetImageInfo(&info);
        // If either step fails, TerminateEncoder is not reached and the encoder is merely
        // released, which leaves an existing file as it was.
        if (FAILED(hr = sink->BeginSink(&info, nullptr)) ||
            FAILED(hr = image->PushIntoSink(sink))) {
            return hr;
        }
        return encoder->TerminateEncoder();
    }

    TestDevice device{TestDeviceOptions{.width = 240, .height = 320, .dpi = 96}};
};

// Every premultiplied value a pixel can hold: each alpha with each channel value up to it.
std::vector<uint32_t> everyPremultipliedValue(uint32_t& width, uint32_t& height) {
    std::vector<uint32_t> pixels;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t c = 0; c <= alpha; ++c) {
            // Red rises with c while green falls as alpha - c and blue is half of c, so all three
            // stay within alpha. Alpha 0x80 with c 0x20 gives 0x80206010.
            pixels.push_back((alpha << 24) | (c << 16) | ((alpha - c) << 8) | (c / 2));
        }
    }
    // The loops give 1 + 2 + ... + 256 = 32896 pixels, which is exactly 257 * 128. The division
    // therefore leaves no remainder and the resize below drops no value. A change to the loops or
    // the width has to keep this, or values are lost from the end.
    width = 257;
    height = uint32_t(pixels.size() / width);
    pixels.resize(size_t(width) * height);
    return pixels;
}

// PNG stores straight colour, so saving divides each channel by alpha and loading multiplies it
// again. With both steps rounded to nearest the original can come back exactly: the first error is
// at most a half, and multiplying by alpha / 255 shrinks it for any alpha below 255. At alpha 255
// nothing is changed at all.
TEST_F(PngImages, AnEncodedFileDecodesToTheSamePixels) {
    uint32_t width = 0, height = 0;
    auto premultiplied = everyPremultipliedValue(width, height);
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateNewBitmap(width, height, PixelFormat32bppPARGB, &bitmap), S_OK);
    ComPtr<IBitmapImage> owned(bitmap);
    BitmapData data{};
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data), S_OK);
    // One copy for all rows needs a stride of exactly width * 4, here 1028 bytes, with no padding
    // between rows.
    memcpy(data.Scan0, premultiplied.data(), premultiplied.size() * 4);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    ComPtr<IImage> image(imageOf(bitmap));

    ASSERT_EQ(save(image.get(), u"\\Windows\\round.png"), S_OK);
    ASSERT_TRUE(device.fileExists(u"\\Windows\\round.png"));
    auto decoded = load(u"\\Windows\\round.png");
    ASSERT_TRUE(decoded);
    ImageInfo info{};
    ASSERT_EQ(decoded->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.RawDataFormat, ImageFormatPNG);
    EXPECT_EQ(info.PixelFormat, PixelFormat32bppPARGB);
    EXPECT_EQ(info.Width, width);
    EXPECT_EQ(info.Height, height);
    EXPECT_TRUE(info.Flags & ImageFlagsHasAlpha);
    auto pixels = pixelsOf(decoded.get(), PixelFormat32bppPARGB);
    ASSERT_EQ(pixels.size(), premultiplied.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Stops at the first wrong pixel, since a systematic error would otherwise print up to
        // 32896 failures.
        ASSERT_EQ(pixels[i], premultiplied[i]) << std::hex << "pixel " << std::dec << i;
    }
}

TEST_F(PngImages, DecodedPixelsArePremultiplied) {
    device.writeFile(u"\\Windows\\half.png",
                     pngOf({0x80FF8000, 0xFF0000FF, 0x00FFFFFF, 0xFF000000}, 2, 2));
    auto image = load(u"\\WINDOWS\\HALF.PNG");
    ASSERT_TRUE(image) << "device paths match without regard to case";
    auto pixels = pixelsOf(image.get(), PixelFormat32bppPARGB);
    // Under alpha 128, 255 becomes 128 (0x80) and 128 becomes 64.25, rounded to 0x40. White under
    // alpha 0 loses its colour altogether, and opaque pixels are unchanged.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x80804000, 0xFF0000FF, 0x00000000, 0xFF000000}));
}

// A same-size copy reads the decoded pixels where they are, so a write to one copy, through
// its own memory or a buffer of the caller's, must change neither the image nor other copies.
TEST_F(PngImages, WritingACopyLeavesTheImageAndOtherCopiesAlone) {
    const std::vector<uint32_t> original{0xFF0000FF, 0x80804000};
    device.writeFile(u"\\Windows\\two.png", pngOf({0xFF0000FF, 0x80FF8000}, 2, 1));
    auto image = load(u"\\Windows\\two.png");
    ASSERT_TRUE(image);
    auto copy = [&] {
        IBitmapImage* bitmap = nullptr;
        // Zero for both sides keeps the image's own size, and the format is the one the image
        // decodes to, so nothing needs to be scaled or converted.
        EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), 0, 0, PixelFormat32bppPARGB,
                                                 InterpolationHintNearestNeighbor, &bitmap),
                  S_OK);
        return ComPtr<IBitmapImage>(bitmap);
    };
    // All three copies are made before the first write, so pixels wrongly shared between them
    // would show the change.
    auto direct = copy(), throughBuffer = copy(), untouched = copy();
    BitmapData data{};
    ASSERT_EQ(direct->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &data), S_OK);
    static_cast<uint32_t*>(data.Scan0)[0] = 0xFF00FF00;
    ASSERT_EQ(direct->UnlockBits(&data), S_OK);
    uint32_t written[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    // With the user buffer flag the caller supplies the stride (2 pixels * 4 = 8 bytes) and the
    // memory. Its contents reach the bitmap at UnlockBits, so the array has to stay alive until
    // then.
    data = BitmapData{2, 1, 8, PixelFormat32bppPARGB, written, 0};
    ASSERT_EQ(throughBuffer->LockBits(nullptr, ImageLockModeWrite | ImageLockModeUserInputBuf,
                                      PixelFormat32bppPARGB, &data),
              S_OK);
    ASSERT_EQ(throughBuffer->UnlockBits(&data), S_OK);

    auto pixelsOfBitmap = [&](IBitmapImage* bitmap) {
        ComPtr<IImage> asImage(imageOf(bitmap));
        return pixelsOf(asImage.get(), PixelFormat32bppPARGB);
    };
    // Only the first pixel was written, although the lock was for writing alone. The second must
    // keep the image's value, so memory made private for a write has to start with the shared
    // pixels in it.
    EXPECT_EQ(pixelsOfBitmap(direct.get()), (std::vector<uint32_t>{0xFF00FF00, 0x80804000}));
    EXPECT_EQ(pixelsOfBitmap(throughBuffer.get()), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(pixelsOfBitmap(untouched.get()), original);
    EXPECT_EQ(pixelsOf(image.get(), PixelFormat32bppPARGB), original);
    // Drops the test's own reference to the image, so the copy must itself keep alive whatever
    // pixels it still reads.
    image.reset();
    EXPECT_EQ(pixelsOfBitmap(untouched.get()), original) << "a copy outlives its image";
}

// Every straight colour value under every alpha, each channel different so that a swap shows;
// rows of 257 pixels leave a tail after any whole number of vector lanes.
TEST_F(PngImages, EachChannelIsMultipliedByItsAlphaAndRounded) {
    const uint32_t width = 257, height = 256;
    std::vector<uint32_t> straight(size_t(width) * height);
    for (uint32_t alpha = 0; alpha < height; ++alpha) {
        for (uint32_t x = 0; x < width; ++x) {
            // Column 256 wraps to 0, so each row holds all 256 values and then repeats the first
            // one in the tail.
            uint32_t c = x & 0xFF;
            // 255 - c equals c ^ 0xFF, so the channels are c under three different masks and no
            // two are ever equal. Alpha 0x80 at column 255 gives 0x80FF00A5.
            straight[alpha * width + x] = alpha << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
        }
    }
    device.writeFile(u"\\Windows\\ramp.png", pngOf(straight, width, height));
    auto image = load(u"\\Windows\\ramp.png");
    ASSERT_TRUE(image);
    auto pixels = pixelsOf(image.get(), PixelFormat32bppPARGB);
    ASSERT_EQ(pixels.size(), straight.size());
    // Adding 127 before dividing by 255 rounds to nearest, and an odd divisor leaves no exact
    // halves. A channel of 3 under alpha 128 is 1.506: (384 + 127) / 255 gives 2, where plain
    // division would give 1.
    auto scaled = [](uint32_t c, uint32_t alpha) { return (c * alpha + 127) / 255; };
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t alpha = straight[i] >> 24, r = (straight[i] >> 16) & 0xFF,
                 g = (straight[i] >> 8) & 0xFF, b = straight[i] & 0xFF;
        uint32_t expected =
            alpha << 24 | scaled(r, alpha) << 16 | scaled(g, alpha) << 8 | scaled(b, alpha);
        ASSERT_EQ(pixels[i], expected) << std::hex << "straight " << straight[i];
    }
}

TEST_F(PngImages, FilesWithoutAlphaDecodeOpaque) {
    // Three pixels of three bytes, red first. The last, 12 34 56, must come back as 0xFF123456,
    // with the alpha the file does not have filled in as 0xFF.
    const uint8_t rgb[] = {0xFF, 0x00, 0x00, 0x00, 0x80, 0x00, 0x12, 0x34, 0x56};
    std::vector<uint8_t> png;
    ASSERT_TRUE(wince::png::encodePngRgb(rgb, 3, 1, png, nullptr));
    device.writeFile(u"\\Windows\\rgb.png", std::string(png.begin(), png.end()));
    auto image = load(u"\\Windows\\rgb.png");
    ASSERT_TRUE(image);
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_FALSE(info.Flags & ImageFlagsHasAlpha);
    EXPECT_EQ(pixelsOf(image.get(), PixelFormat32bppPARGB),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF008000, 0xFF123456}));
}

TEST_F(PngImages, FilesThatAreNotWholePngsAreRefused) {
    std::string good = pngOf(std::vector<uint32_t>(64 * 64, 0xFF336699), 64, 64);
    ASSERT_FALSE(good.empty());
    std::string badCrc = good;
    // Counted from the end, the closing chunk takes 12 bytes and the checksum before it 4, so 20
    // lands in the last bytes of the data chunk. The checksum is left as it was and no longer
    // matches.
    badCrc[good.size() - 20] ^= 0x01; // inside the image data
    std::string badSignature = good;
    badSignature[1] = 'X';
    // Data without the PNG signature finds no codec, while data that has it but fails later gives
    // E_FAIL. The dimension cases carry a matching checksum, so the dimensions themselves must
    // cause the refusal. 10000 x 10000 keeps each side under 16384 but has 100,000,000 pixels,
    // above 67,108,864. 4000 x 4000 is within both limits and fails only because the data holds 64
    // x 64 pixels.
    struct Case {
        const char* name;
        std::string bytes;
        HRESULT expected;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), E_FAIL},
        {"without its end", good.substr(0, good.size() - 12), E_FAIL},
        {"a bad checksum", badCrc, E_FAIL},
        {"a wrong signature", badSignature, IMGERR_CODECNOTFOUND},
        {"text", "just some text", IMGERR_CODECNOTFOUND},
        {"empty", "", IMGERR_CODECNOTFOUND},
        {"wider than 16384", withDimensions(good, 16385, 1), E_FAIL},
        {"more than 64 Mi pixels", withDimensions(good, 10000, 10000), E_FAIL},
        {"larger than its data", withDimensions(good, 4000, 4000), E_FAIL},
    };
    for (const auto& c : cases) {
        device.writeFile(u"\\Windows\\bad.png", c.bytes);
        HRESULT hr = S_OK;
        auto image = load(u"\\Windows\\bad.png", &hr);
        EXPECT_EQ(hr, c.expected) << c.name;
        EXPECT_FALSE(image) << c.name;
    }
}

// Every chunk's CRC is checked, and it covers the compressed data; the Adler-32 inside that
// data is not.
TEST_F(PngImages, AWrongAdlerUnderRightChunkChecksumsStillDecodes) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF336699);
    device.writeFile(u"\\Windows\\adler.png", withWrongAdler(pngOf(pixels, 16, 16)));
    auto image = load(u"\\Windows\\adler.png");
    ASSERT_TRUE(image);
    // The pixels are opaque, so straight and premultiplied values coincide and the input can be
    // compared directly.
    EXPECT_EQ(pixelsOf(image.get(), PixelFormat32bppPARGB), pixels);
}

TEST_F(PngImages, AMissingFileGivesTheFileSystemsError) {
    HRESULT hr = S_OK;
    // On each failure load also checks that the out pointer was set to null.
    EXPECT_FALSE(load(u"\\Windows\\missing.png", &hr));
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(load(u"", &hr));
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(factory->CreateImageFromFile(u"\\Windows\\missing.png", nullptr), E_POINTER);
}

TEST_F(PngImages, ABufferTakenOverIsFreedAndARefusedOneIsNot) {
    std::string png = pngOf({0xFF112233}, 1, 1);
    // The buffer must come from CoTaskMemAlloc, because the disposal flag hands it to
    // CoTaskMemFree. Once the call succeeds the image owns it, so the test does not free it.
    void* taken = CoTaskMemAlloc(png.size());
    memcpy(taken, png.data(), png.size());
    IImage* image = nullptr;
    ASSERT_EQ(factory->CreateImageFromBuffer(taken, UINT(png.size()),
                                             BufferDisposalFlagCoTaskMemFree, &image),
              S_OK);
    ComPtr<IImage> owned(image);
    EXPECT_EQ(pixelsOf(image, PixelFormat32bppARGB), std::vector<uint32_t>{0xFF112233});

    void* refused = CoTaskMemAlloc(8);
    memset(refused, 0, 8);
    // The variable still holds the first image, which the ComPtr keeps alive. A null afterwards
    // therefore proves that the failing call cleared it.
    EXPECT_EQ(factory->CreateImageFromBuffer(refused, 8, BufferDisposalFlagCoTaskMemFree, &image),
              IMGERR_CODECNOTFOUND);
    EXPECT_EQ(image, nullptr);
    CoTaskMemFree(refused); // still the caller's

    // The bytes belong to a std::string, so an unknown disposal value has to be refused without
    // freeing them.
    EXPECT_EQ(
        factory->CreateImageFromBuffer(png.data(), UINT(png.size()), BufferDisposalFlag(9), &image),
        E_INVALIDARG);
}

TEST_F(PngImages, OneCodecOfEachKindInOneBlock) {
    struct Case {
        const char* name;
        // A pointer to member lets both lists go through the same checks, with only the expected
        // role differing.
        HRESULT (IImagingFactory::*list)(UINT*, ImageCodecInfo**);
        DWORD role;
    } cases[] = {
        {"encoders", &IImagingFactory::GetInstalledEncoders, ImageCodecFlagsEncoder},
        {"decoders", &IImagingFactory::GetInstalledDecoders, ImageCodecFlagsDecoder},
    };
    for (const auto& c : cases) {
        UINT count = 0;
        ImageCodecInfo* codecs = nullptr;
        // The parentheses around the member access are required, since a call binds more tightly
        // than ->*.
        ASSERT_EQ((factory.get()->*c.list)(&count, &codecs), S_OK) << c.name;
        ASSERT_EQ(count, 1u) << c.name;
        const ImageCodecInfo& png = codecs[0];
        EXPECT_EQ(png.FormatID, ImageFormatPNG) << c.name;
        EXPECT_TRUE(png.Flags & c.role) << c.name;
        EXPECT_EQ(std::u16string(png.MimeType), u"image/png") << c.name;
        EXPECT_EQ(std::u16string(png.FilenameExtension), u"*.PNG") << c.name;
        ASSERT_EQ(png.SigCount, 1u);
        ASSERT_EQ(png.SigSize, 8u);
        // The size was asserted to be 8 above, so the comparison stays within the pattern.
        EXPECT_EQ(memcmp(png.SigPattern, "\x89PNG\r\n\x1A\n", 8), 0) << c.name;
        // Everything the entry points to follows it in the same block.
        auto* begin = reinterpret_cast<const uint8_t*>(codecs + 1);
        // The casts give the list one element type, as the members point to different types.
        for (const void* inside : {(const void*)png.CodecName, (const void*)png.MimeType,
                                   (const void*)png.SigPattern, (const void*)png.SigMask}) {
            EXPECT_GE(static_cast<const uint8_t*>(inside), begin) << c.name;
            EXPECT_LT(static_cast<const uint8_t*>(inside), begin + 256) << c.name;
        }
        // One call frees the entry together with its strings and signature, which is why they must
        // lie in the same block; separate allocations would leak here.
        CoTaskMemFree(codecs);
    }
}

TEST_F(PngImages, AFailedOrAbandonedEncodingLeavesTheFileAlone) {
    device.writeFile(u"\\Windows\\keep.png", "old contents");
    CLSID clsid = pngEncoder();
    IImageEncoder* encoder = nullptr;
    ASSERT_EQ(factory->CreateImageEncoderToFile(&clsid, u"\\Windows\\keep.png", &encoder), S_OK);
    EXPECT_EQ(encoder->TerminateEncoder(), E_FAIL) << "no frame was pushed";
    // A failed TerminateEncoder still ends the encoder, so a second call is an error of its own
    // kind.
    EXPECT_EQ(encoder->TerminateEncoder(), E_UNEXPECTED);
    encoder->Release();
    ASSERT_EQ(factory->CreateImageEncoderToFile(&clsid, u"\\Windows\\keep.png", &encoder), S_OK);
    encoder->Release(); // abandoned
    // Two encoders were created on this path and neither finished a frame, so creating one must
    // not empty the file.
    EXPECT_EQ(device.readFile(u"\\Windows\\keep.png"), "old contents");

    // A real CLSID, but not that of a codec. The encoder variable still holds the pointer released
    // above, so the null check shows that the call resets it.
    CLSID unknown = CLSID_ImagingFactory;
    EXPECT_EQ(factory->CreateImageEncoderToFile(&unknown, u"\\Windows\\keep.png", &encoder),
              IMGERR_CODECNOTFOUND);
    EXPECT_EQ(encoder, nullptr);
}

TEST_F(PngImages, TheEncoderSinkLendsBuffersInAnyFormat) {
    CLSID clsid = pngEncoder();
    IImageEncoder* encoder = nullptr;
    ASSERT_EQ(factory->CreateImageEncoderToFile(&clsid, u"\\Windows\\lent.png", &encoder), S_OK);
    ComPtr<IImageEncoder> ownedEncoder(encoder);
    IImageSink* sink = nullptr;
    ASSERT_EQ(encoder->GetEncodeSink(&sink), S_OK);
    ComPtr<IImageSink> ownedSink(sink);
    ImageInfo info{};
    info.Width = 2;
    info.Height = 1;
    info.PixelFormat = PixelFormat16bppRGB565;
    ASSERT_EQ(sink->BeginSink(&info, nullptr), S_OK);
    RECT whole{0, 0, 2, 1};
    BitmapData data{};
    ASSERT_EQ(sink->GetPixelDataBuffer(&whole, PixelFormat16bppRGB565, TRUE, &data), S_OK);
    static_cast<uint16_t*>(data.Scan0)[0] = 0xF800;
    static_cast<uint16_t*>(data.Scan0)[1] = 0x11AA;
    ASSERT_EQ(sink->ReleasePixelDataBuffer(&data), S_OK);
    // The right edge of 3 lies beyond the width of 2. The refusal must not spoil the encoding,
    // because EndSink and TerminateEncoder are still expected to succeed.
    RECT outside{1, 0, 3, 1};
    EXPECT_EQ(sink->PushPixelData(&outside, &data, TRUE), E_INVALIDARG);
    ASSERT_EQ(sink->EndSink(S_OK), S_OK);
    ASSERT_EQ(encoder->TerminateEncoder(), S_OK);

    auto image = load(u"\\Windows\\lent.png");
    ASSERT_TRUE(image);
    // 0x11AA holds 2, 13 and 10 in its 5, 6 and 5 bits. Repeating the top bits below each value
    // widens them to 0x10, 0x34 and 0x52; 0xF800 widens to full red.
    EXPECT_EQ(pixelsOf(image.get(), PixelFormat32bppARGB),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF103452}));
}

} // namespace
