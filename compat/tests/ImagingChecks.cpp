// Checks of compat's Imaging component and file stand-in, run under Wine by scripts/windows.sh:
//
//     imaging_checks.exe RESOURCE_FOLDER WORK_FOLDER
//
// RESOURCE_FOLDER holds the skin (sliderBtn.png: two 76 x 76 frames of a round knob with a
// clear surround); WORK_FOLDER takes the files the checks write. Each failed check prints a
// line; the exit code is the number of failures.
#include <initguid.h>

#include <imaging.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// Windows CE's file call, declared by hand for this desktop build. The destination comes first and
// the source second.
extern "C" BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source);

namespace {

// Both check functions add to it and let the run go on, so one failed check does not hide the
// later ones.
int failures = 0;

void check(bool passed, const char* what) {
    if (!passed) {
        std::printf("imaging check failed: %s\n", what);
        ++failures;
    }
}

// Compares the exact code, so another success code, such as S_FALSE where S_OK is expected, counts
// as a failure too.
void checkResult(HRESULT actual, HRESULT expected, const char* what) {
    if (actual != expected) {
        std::printf("imaging check failed: %s: 0x%08lX, expected 0x%08lX\n", what,
                    static_cast<unsigned long>(actual), static_cast<unsigned long>(expected));
        ++failures;
    }
}

// Takes the pointer by reference and clears it, so a second call does nothing. Null is accepted,
// which lets the checks release whatever they hold after a creation that failed.
template <typename Interface>
void release(Interface*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// The pixels of a bitmap in `format`, row after row.
std::vector<DWORD> pixelsOf(IBitmapImage* bitmap, PixelFormatID format, SIZE& size) {
    std::vector<DWORD> pixels;
    BitmapData data = {};
    // A bitmap that cannot be measured or locked gives an empty vector, which callers must tell
    // apart from real pixels. The rows are read as DWORDs, so `format` has to be a 32-bit one.
    if (FAILED(bitmap->GetSize(&size)) ||
        FAILED(bitmap->LockBits(nullptr, ImageLockModeRead, format, &data))) {
        return pixels;
    }
    // Stride counts bytes, not pixels, and may exceed the width of a row, so the row address is
    // worked out on a BYTE pointer. A row of 152 pixels holds 608 bytes of data.
    for (UINT y = 0; y < data.Height; ++y) {
        auto* row =
            reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + data.Width);
    }
    // The lock has to end here: a bitmap still locked refuses the next LockBits with
    // IMGERR_OBJECTBUSY, as checkDecodedKnob expects.
    bitmap->UnlockBits(&data);
    return pixels;
}

// Checks what the decoder says about the image, then the pixels of a bitmap made from it, and last
// the locking rules of that bitmap.
void checkDecodedKnob(IImagingFactory* factory, IImage* knob) {
    ImageInfo info = {};
    checkResult(knob->GetImageInfo(&info), S_OK, "GetImageInfo of the knob");
    // Two frames of 76 pixels side by side make 152.
    check(info.Width == 152 && info.Height == 76, "the knob strip is 152 x 76");
    check(info.PixelFormat == PixelFormat32bppARGB, "a PNG with alpha is 32-bit ARGB");
    check(info.Flags & ImageFlagsHasAlpha, "a PNG with alpha says so");
    check(IsEqualGUID(info.RawDataFormat, ImageFormatPNG), "the raw format is PNG");

    IBitmapImage* bitmap = nullptr;
    // A width and height of 0 ask for the image's own size, which the size check below confirms.
    checkResult(factory->CreateBitmapFromImage(knob, 0, 0, PixelFormat32bppPARGB,
                                               InterpolationHintNearestNeighbor, &bitmap),
                S_OK, "CreateBitmapFromImage in PARGB");
    if (!bitmap) {
        return;
    }
    SIZE size = {};
    std::vector<DWORD> pixels = pixelsOf(bitmap, PixelFormat32bppPARGB, size);
    check(size.cx == 152 && size.cy == 76 && pixels.size() == 152 * 76,
          "a bitmap of the image's own size");
    // Premultiplied colour is already scaled by alpha, so no channel can be larger than it.
    // 0x80402010 passes, with alpha 0x80 over 0x40, 0x20 and 0x10; 0x40800000 would fail, as its
    // red 0x80 exceeds alpha 0x40.
    bool premultiplied = true;
    for (DWORD pixel : pixels) {
        BYTE alpha = pixel >> 24;
        premultiplied &=
            BYTE(pixel >> 16) <= alpha && BYTE(pixel >> 8) <= alpha && BYTE(pixel) <= alpha;
    }
    check(premultiplied, "no colour channel of a PARGB pixel exceeds its alpha");
    check(!pixels.empty() && pixels[0] == 0, "the corner outside the knob is clear");
    // Row 10, column 38 is index 10 * 152 + 38 = 1558, on the middle line of the first frame. The
    // size is tested first so that a short vector fails the check instead of being read past its
    // end.
    check(pixels.size() > 10 * 152 + 38 && pixels[10 * 152 + 38] >> 24 == 0xFF,
          "the knob's face near its top is opaque");

    // The right edge of 160 lies beyond the width of 152. The refused lock must leave the bitmap
    // unlocked, since the next call expects S_OK.
    BitmapData first = {}, second = {};
    RECT outside = {100, 0, 160, 10};
    checkResult(bitmap->LockBits(&outside, ImageLockModeRead, PixelFormat32bppPARGB, &first),
                E_INVALIDARG, "LockBits beyond the bitmap");
    checkResult(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &first), S_OK,
                "LockBits");
    // The second attempt gets its own record, so that `first` still describes the lock that
    // UnlockBits ends.
    checkResult(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &second),
                IMGERR_OBJECTBUSY, "LockBits while locked");
    checkResult(bitmap->UnlockBits(&first), S_OK, "UnlockBits");
    checkResult(bitmap->UnlockBits(&first), IMGERR_BADUNLOCK, "UnlockBits when not locked");
    release(bitmap);
}

// Stops at the first codec whose format is PNG. `encoder` is overwritten for each codec looked at,
// so it means something only when the result is true.
bool findPngEncoder(IImagingFactory* factory, CLSID& encoder) {
    UINT count = 0;
    ImageCodecInfo* codecs = nullptr;
    bool found = false;
    if (SUCCEEDED(factory->GetInstalledEncoders(&count, &codecs))) {
        for (UINT i = 0; i < count && !found; ++i) {
            found = IsEqualGUID(codecs[i].FormatID, ImageFormatPNG);
            encoder = codecs[i].Clsid;
        }
    }
    // The codec list is COM task memory that the caller has to free. Null, after a failed call, is
    // allowed.
    CoTaskMemFree(codecs);
    return found;
}

// The knob shrunk to half, as a small screen's first start does, written out and read back.
void checkShrinkAndEncode(IImagingFactory* factory, IImage* knob, const std::wstring& file) {
    IBitmapImage* shrunk = nullptr;
    checkResult(factory->CreateBitmapFromImage(knob, 76, 38, PixelFormat32bppARGB,
                                               InterpolationHintBicubic, &shrunk),
                S_OK, "CreateBitmapFromImage at half the size");
    CLSID encoderClass = {};
    if (!shrunk || !findPngEncoder(factory, encoderClass)) {
        check(false, "a PNG encoder is installed");
        release(shrunk);
        return;
    }
    IImageEncoder* encoder = nullptr;
    // The class exists but is the factory's, not an encoder's, so the call has to fail by its
    // class identifier.
    checkResult(factory->CreateImageEncoderToFile(&CLSID_ImagingFactory, file.c_str(), &encoder),
                IMGERR_CODECNOTFOUND, "an encoder of a class that is none");
    IImage* image = nullptr;
    IImageSink* sink = nullptr;
    // The bitmap's IImage side is what can be pushed into a sink. QueryInterface adds a reference
    // of its own, released below apart from `shrunk`.
    shrunk->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image));
    checkResult(factory->CreateImageEncoderToFile(&encoderClass, file.c_str(), &encoder), S_OK,
                "CreateImageEncoderToFile");
    // The order matters: the sink must exist before the pixels are pushed, and the encoder is
    // terminated only after them, which completes the file.
    if (encoder && image) {
        checkResult(encoder->GetEncodeSink(&sink), S_OK, "GetEncodeSink");
        checkResult(image->PushIntoSink(sink), S_OK, "PushIntoSink");
        checkResult(encoder->TerminateEncoder(), S_OK, "TerminateEncoder");
    }
    // The writing side is let go before the file is opened again for reading.
    release(sink);
    release(encoder);
    release(image);

    IImage* written = nullptr;
    IBitmapImage* reread = nullptr;
    checkResult(factory->CreateImageFromFile(file.c_str(), &written), S_OK,
                "the written file decodes");
    if (written) {
        // The result needs no check here: on failure `reread` stays null, `actual` stays empty and
        // the comparison below fails.
        factory->CreateBitmapFromImage(written, 0, 0, PixelFormat32bppARGB,
                                       InterpolationHintNearestNeighbor, &reread);
    }
    SIZE shrunkSize = {}, rereadSize = {};
    std::vector<DWORD> expected = pixelsOf(shrunk, PixelFormat32bppARGB, shrunkSize);
    std::vector<DWORD> actual;
    if (reread) {
        actual = pixelsOf(reread, PixelFormat32bppARGB, rereadSize);
    }
    check(shrunkSize.cx == 76 && shrunkSize.cy == 38, "the shrunk bitmap is 76 x 38");
    // PNG is lossless, so the pixels must match exactly. Two failed reads would give two equal
    // empty vectors, hence the test for emptiness.
    check(!actual.empty() && actual == expected, "the file holds the shrunk pixels unchanged");
    release(reread);
    release(written);
    release(shrunk);
}

void checkPlaceholderBitmap(IImagingFactory* factory) {
    IBitmapImage* bitmap = nullptr;
    checkResult(factory->CreateNewBitmap(4, 4, PixelFormat16bppRGB565, &bitmap), S_OK,
                "CreateNewBitmap");
    IBitmapImage* none = nullptr;
    checkResult(factory->CreateNewBitmap(0, 4, PixelFormat16bppRGB565, &none), E_INVALIDARG,
                "CreateNewBitmap of no width");
    IImage* image = nullptr;
    // Zeroed first, so that a failed query leaves a width of 0 and fails the check below.
    ImageInfo info = {};
    if (bitmap && SUCCEEDED(bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image)))) {
        image->GetImageInfo(&info);
    }
    check(info.Width == 4 && info.PixelFormat == PixelFormat16bppRGB565 &&
              !(info.Flags & ImageFlagsHasAlpha),
          "a new 5-6-5 bitmap is an image of its own format, without alpha");
    release(image);
    release(bitmap);
}

// Replaces a file that is already there and writes the text without its terminating zero.
bool writeFile(const std::wstring& path, const char* text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool done = file != INVALID_HANDLE_VALUE &&
                WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
    CloseHandle(file);
    return done;
}

// Returns at most 63 bytes, enough for the short texts written here. A file that cannot be opened
// reads as an empty string, which differs from the expected texts.
std::string readFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[64] = {};
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, buffer, sizeof(buffer) - 1, &read, nullptr);
        CloseHandle(file);
    }
    return std::string(buffer, read);
}

void checkDeleteAndRenameFile(const std::wstring& folder) {
    std::wstring destination = folder + L"\\skin.png", source = folder + L"\\skin.png.new";
    // Removes what an earlier run may have left, since the first case needs the destination to be
    // absent.
    DeleteFileW(destination.c_str());
    writeFile(source, "new");
    check(!DeleteAndRenameFile(destination.c_str(), source.c_str()) && readFile(source) == "new",
          "DeleteAndRenameFile without a destination fails and keeps the source");
    writeFile(destination, "old");
    // The operands run from left to right, so the rename happens before the contents and the
    // missing source are looked at. The source is the one that the first case left in place.
    check(DeleteAndRenameFile(destination.c_str(), source.c_str()) &&
              readFile(destination) == "new" &&
              GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES,
          "DeleteAndRenameFile puts the source in the destination's place");
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imaging_checks RESOURCE_FOLDER WORK_FOLDER\n");
        return 2;
    }
    std::wstring resources = argv[1], work = argv[2];
    // COM must be ready before the factory is created, and stays so until the last interface has
    // been released.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IImagingFactory* factory = nullptr;
    checkResult(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IImagingFactory, reinterpret_cast<void**>(&factory)),
                S_OK, "CoCreateInstance(CLSID_ImagingFactory)");
    if (factory) {
        IImage* knob = nullptr;
        IImage* missing = nullptr;
        check(FAILED(factory->CreateImageFromFile((work + L"\\missing.png").c_str(), &missing)),
              "a missing file does not decode");
        checkResult(factory->CreateImageFromFile((resources + L"\\sliderBtn.png").c_str(), &knob),
                    S_OK, "CreateImageFromFile of the knob");
        if (knob) {
            checkDecodedKnob(factory, knob);
            checkShrinkAndEncode(factory, knob, work + L"\\shrunk.png");
        }
        checkPlaceholderBitmap(factory);
        // The interfaces go before CoUninitialize, which may unload the server that implements
        // them.
        release(knob);
        release(factory);
    }
    // Needs no factory, so it runs even when the Imaging component could not be created.
    checkDeleteAndRenameFile(work);
    CoUninitialize();
    std::printf("imaging checks: %d failed\n", failures);
    return failures;
}
