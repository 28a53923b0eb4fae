// Imaging bitmaps: LockBits and UnlockBits in every supported format, their errors, and the
// bitmap as an image.
#include "ImagingFixture.h"

#include <cstring>

using wince::test::ComPtr;
using wince::test::ImagingTest;

namespace {

// Checks bitmaps made by the imaging factory, mostly by writing pixels through one lock and
// reading them back through another. The format named in a lock may differ from the stored one: a
// read lock hands out converted pixels, and unlocking a write lock converts the buffer back into
// the bitmap. One lock may be held at a time, and UnlockBits must get the descriptor of that lock.
// onePixel and readOne move raw values for the conversion table; the other tests take bitmaps from
// the fixture or straight from the factory.
constexpr PixelFormatID PixelFormat8bppIndexed = 0x00030803;

class Bitmaps : public ImagingTest {
protected:
    // A bitmap of one pixel whose first bytes are `value`, written in `format`.
    ComPtr<IBitmapImage> onePixel(PixelFormatID format, uint32_t value) {
        IBitmapImage* bitmap = nullptr;
        EXPECT_EQ(factory->CreateNewBitmap(1, 1, format, &bitmap), S_OK);
        BitmapData data{};
        // The lock names the bitmap's own format, so the value is stored as given and a conversion
        // can come only from the reading side.
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite, format, &data), S_OK);
        // Pixel sizes are in bits, so 24 becomes three bytes. On a little-endian machine these are
        // the low bytes of `value`: 0x123456 is stored as 56 34 12.
        memcpy(data.Scan0, &value, GetPixelFormatSize(format) / 8);
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        return ComPtr<IBitmapImage>(bitmap);
    }

    static uint32_t readOne(IBitmapImage* bitmap, PixelFormatID format) {
        BitmapData data{};
        EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, format, &data), S_OK);
        // Formats narrower than 32 bits fill only the low bytes, so the rest must start at zero
        // for 0x11AA to compare equal.
        uint32_t value = 0;
        memcpy(&value, data.Scan0, GetPixelFormatSize(format) / 8);
        EXPECT_EQ(bitmap->UnlockBits(&data), S_OK);
        return value;
    }
};

TEST_F(Bitmaps, LockBitsConvertsBetweenFormats) {
    // Unpremultiplying 0x40 under alpha 0x80 gives (64 * 255 + 64) / 128 = 128, which is 0x80. For
    // RGB565, 0x12, 0x34 and 0x56 keep 5, 6 and 5 bits as 2, 13 and 10, which pack to 0x11AA;
    // going back, 2 widens to 2 << 3 | 2 >> 2 = 0x10 and 13 to 13 << 2 | 13 >> 4 = 0x34.
    struct Case {
        PixelFormatID from;
        uint32_t stored;
        PixelFormatID to;
        uint32_t expected;
    } cases[] = {
        // Premultiplication in both directions, rounded to the nearest value.
        {PixelFormat32bppPARGB, 0x80402010, PixelFormat32bppARGB, 0x80804020},
        {PixelFormat32bppARGB, 0x80804020, PixelFormat32bppPARGB, 0x80402010},
        {PixelFormat32bppPARGB, 0x00000000, PixelFormat32bppARGB, 0x00000000},
        // Narrowing drops low bits; widening repeats the top bits.
        {PixelFormat32bppARGB, 0xFF123456, PixelFormat16bppRGB565, 0x11AA},
        {PixelFormat16bppRGB565, 0x11AA, PixelFormat32bppARGB, 0xFF103452},
        {PixelFormat32bppARGB, 0xFF123456, PixelFormat16bppRGB555, 0x08CA},
        {PixelFormat16bppRGB555, 0x08CA, PixelFormat32bppARGB, 0xFF103152},
        {PixelFormat16bppRGB565, 0x11AA, PixelFormat32bppPARGB, 0xFF103452},
        // Formats without alpha take the unpremultiplied colour and read back opaque.
        {PixelFormat32bppPARGB, 0x80402010, PixelFormat16bppRGB565, 0x8204},
        {PixelFormat32bppARGB, 0x80123456, PixelFormat24bppRGB, 0x123456},
        {PixelFormat24bppRGB, 0x123456, PixelFormat32bppARGB, 0xFF123456},
        {PixelFormat32bppARGB, 0x00123456, PixelFormat32bppRGB, 0xFF123456},
        {PixelFormat32bppRGB, 0x00123456, PixelFormat32bppARGB, 0xFF123456},
    };
    for (const auto& c : cases) {
        auto bitmap = onePixel(c.from, c.stored);
        EXPECT_EQ(readOne(bitmap.get(), c.to), c.expected)
            << std::hex << "0x" << c.stored << " from 0x" << c.from << " to 0x" << c.to;
    }
}

TEST_F(Bitmaps, WritingALockedAreaChangesOnlyThatArea) {
    auto bitmap = bitmapOf(4, 3, PixelFormat16bppRGB565, std::vector<uint32_t>(12, 0));
    // Right and bottom are exclusive, so this covers columns 1 and 2 of rows 1 and 2: a 2 x 2
    // buffer whose first pixel is bitmap pixel (1, 1).
    RECT area{1, 1, 3, 3};
    BitmapData data{};
    ASSERT_EQ(bitmap->LockBits(&area, ImageLockModeWrite, PixelFormat32bppARGB, &data), S_OK);
    EXPECT_EQ(data.Width, 2u);
    EXPECT_EQ(data.Height, 2u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            static_cast<uint32_t*>(data.Scan0)[y * data.Stride / 4 + x] = 0xFFFFFFFF;
        }
    }
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    auto pixels = lockedPixels(bitmap.get(), PixelFormat32bppARGB);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            // RGB565 has no alpha to keep, so untouched zero pixels come back as opaque black, not
            // as 0.
            EXPECT_EQ(pixels[y * 4 + x], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(Bitmaps, AUserBufferMayRunBottomUp) {
    auto bitmap =
        bitmapOf(2, 2, PixelFormat32bppARGB, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    uint32_t rows[4] = {};
    BitmapData data{};
    // Two pixels of four bytes make a row of 8; the minus sign puts the second row 8 bytes before
    // Scan0, at rows[0]. The read leaves `rows` holding pixels 3, 4, 1, 2.
    data.Stride = -8;
    data.Scan0 = &rows[2]; // the top row is stored last
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead | ImageLockModeUserInputBuf,
                               PixelFormat32bppARGB, &data),
              S_OK);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(rows[0], 0xFF000003u);
    EXPECT_EQ(rows[3], 0xFF000002u);

    rows[0] = 0xFFABCDEF; // now the bottom-left pixel
    // Stride keeps its -8 from the first lock. A write lock must leave the caller's buffer as it
    // is: filling it from the bitmap would overwrite the value just put in rows[0].
    data.Scan0 = &rows[2];
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite | ImageLockModeUserInputBuf,
                               PixelFormat32bppARGB, &data),
              S_OK);
    ASSERT_EQ(bitmap->UnlockBits(&data), S_OK);
    EXPECT_EQ(lockedPixels(bitmap.get(), PixelFormat32bppARGB)[2], 0xFFABCDEFu);
}

TEST_F(Bitmaps, LockErrors) {
    auto bitmap = bitmapOf(4, 3, PixelFormat32bppARGB, std::vector<uint32_t>(12, 0));
    BitmapData data{};
    // The bitmap is 4 x 3: `outside` ends one column too far, `empty` has equal left and right
    // edges, and `negative` starts before column 0.
    RECT outside{0, 0, 5, 3}, empty{1, 1, 1, 2}, negative{-1, 0, 2, 2};
    struct Case {
        const char* name;
        const RECT* rect;
        UINT flags;
        PixelFormatID format;
        HRESULT expected;
    } cases[] = {
        {"past the right edge", &outside, ImageLockModeRead, PixelFormat32bppARGB, E_INVALIDARG},
        {"empty", &empty, ImageLockModeRead, PixelFormat32bppARGB, E_INVALIDARG},
        {"left of the bitmap", &negative, ImageLockModeRead, PixelFormat32bppARGB, E_INVALIDARG},
        {"neither read nor write", nullptr, 0, PixelFormat32bppARGB, E_INVALIDARG},
        {"unknown mode", nullptr, ImageLockModeRead | 0x10, PixelFormat32bppARGB, E_INVALIDARG},
        {"indexed pixels", nullptr, ImageLockModeRead, PixelFormat8bppIndexed, IMGERR_NOCONVERSION},
        {"a user buffer without memory", nullptr, ImageLockModeRead | ImageLockModeUserInputBuf,
         PixelFormat32bppARGB, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        // A fresh descriptor has a null Scan0, which is what makes the user buffer case an error.
        data = BitmapData{};
        EXPECT_EQ(bitmap->LockBits(c.rect, c.flags, c.format, &data), c.expected) << c.name;
    }
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(bitmap->UnlockBits(&data), IMGERR_BADUNLOCK) << "nothing is locked";
}

TEST_F(Bitmaps, OneLockAtATime) {
    auto bitmap = bitmapOf(2, 2, PixelFormat32bppPARGB, std::vector<uint32_t>(4, 0));
    BitmapData first{}, second{};
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &first), S_OK);
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second),
              IMGERR_BADLOCK);
    ComPtr<IImage> image(imageOf(bitmap.get()));
    IBitmapImage* copy = nullptr;
    EXPECT_EQ(factory->CreateBitmapFromImage(image.get(), 0, 0, PixelFormat32bppARGB,
                                             InterpolationHintDefault, &copy),
              IMGERR_OBJECTBUSY)
        << "locked pixels are not read";
    // Everything but Scan0 matches the held lock, so the address alone causes the refusal. The
    // refused unlock leaves the lock in place, and `first` can still end it.
    second = first;
    second.Scan0 = nullptr;
    EXPECT_EQ(bitmap->UnlockBits(&second), IMGERR_BADUNLOCK) << "not the locked buffer";
    EXPECT_EQ(bitmap->UnlockBits(&first), S_OK);
    EXPECT_EQ(bitmap->UnlockBits(&first), IMGERR_BADUNLOCK);
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second), S_OK);
    EXPECT_EQ(bitmap->UnlockBits(&second), S_OK);
}

TEST_F(Bitmaps, CreationErrors) {
    // A non-null start value shows that a refused creation also clears the caller's pointer.
    IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0x1);
    EXPECT_EQ(factory->CreateNewBitmap(0, 4, PixelFormat32bppARGB, &bitmap), E_INVALIDARG);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(factory->CreateNewBitmap(4, 4, PixelFormat8bppIndexed, &bitmap), E_INVALIDARG);
    // Refused before anything is allocated.
    EXPECT_EQ(factory->CreateNewBitmap(20000, 20000, PixelFormat32bppARGB, &bitmap), E_OUTOFMEMORY);
    EXPECT_EQ(factory->CreateNewBitmap(16384, 16384, PixelFormat16bppRGB565, &bitmap),
              E_OUTOFMEMORY)
        << "more than 64 Mi pixels";
    EXPECT_EQ(factory->CreateNewBitmap(4, 4, PixelFormat32bppARGB, nullptr), E_POINTER);
}

TEST_F(Bitmaps, DescribeThemselvesAsImages) {
    auto bitmap = bitmapOf(96, 48, PixelFormat32bppARGB, std::vector<uint32_t>(96 * 48, 0));
    ComPtr<IImage> image(imageOf(bitmap.get()));
    ImageInfo info{};
    ASSERT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
    EXPECT_EQ(info.Width, 96u);
    EXPECT_EQ(info.Height, 48u);
    // Both bitmaps in this test are filled from zero pixels, so the flag follows the format and
    // not the alpha values stored.
    EXPECT_TRUE(info.Flags & ImageFlagsHasAlpha);
    EXPECT_NE(info.RawDataFormat, ImageFormatPNG);
    SIZE physical{};
    ASSERT_EQ(image->GetPhysicalDimension(&physical), S_OK);
    EXPECT_EQ(physical.cx, 2540) << "96 pixels at 96 DPI are one inch, in 0.01 mm";
    EXPECT_EQ(physical.cy, 1270);

    auto opaque = bitmapOf(1, 1, PixelFormat16bppRGB565, {0});
    ComPtr<IImage> opaqueImage(imageOf(opaque.get()));
    ASSERT_EQ(opaqueImage->GetImageInfo(&info), S_OK);
    EXPECT_FALSE(info.Flags & ImageFlagsHasAlpha);
}

// Creation and two successful QueryInterface calls make three references. They are held as raw
// pointers, not ComPtr, because the test reads what each Release returns.
TEST_F(Bitmaps, EveryInterfaceSharesOneReferenceCount) {
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateNewBitmap(2, 2, PixelFormat32bppARGB, &bitmap), S_OK);
    IImage* image = imageOf(bitmap);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(image->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(bitmap)) << "one identity for the object";
    void* encoder = reinterpret_cast<void*>(0x1);
    // A failed query clears the output and adds no reference; an extra one would show up in the
    // counts below.
    EXPECT_EQ(bitmap->QueryInterface(IID_IImageEncoder, &encoder), E_NOINTERFACE);
    EXPECT_EQ(encoder, nullptr);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(image->Release(), 1u);
    EXPECT_EQ(bitmap->Release(), 0u);
}

} // namespace
