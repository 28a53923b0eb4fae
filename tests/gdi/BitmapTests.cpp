// Bitmaps: formats, row padding, DIB sections and refused sizes.
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

using wince::test::TestDevice;

namespace {

// GetObjectW returns the number of bytes it filled in. The check is an EXPECT because ASSERT can
// be used only in functions that return void, so after a failure the caller still gets the zeroed
// structure.
BITMAP describe(HGDIOBJ bitmap) {
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof description, &description), int(sizeof description));
    return description;
}

// Nothing is checked here, so tests can also build headers that must be refused. A positive height
// means the rows are stored bottom-up, a negative one top-down.
BITMAPINFO sectionInfo(LONG width, LONG height, WORD bits, DWORD compression) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = compression;
    return info;
}

// A header followed by its three channel masks.
struct BitfieldsInfo {
    // The masks must follow the header directly, where BITMAPINFO has its colour table, because
    // the tests pass this structure cast to a BITMAPINFO pointer.
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

BitfieldsInfo bitfields(LONG width, LONG height, WORD bits, DWORD red, DWORD green, DWORD blue) {
    BitfieldsInfo info{sectionInfo(width, height, bits, BI_BITFIELDS).bmiHeader,
                       {red, green, blue}};
    return info;
}

} // namespace

// A 17-pixel row of one bit needs 3 bytes and is padded to 4, while three 16-bit pixels fill 6
// bytes and need no padding. The bits pointer must be null, since such a bitmap does not show its
// memory.
TEST(Bitmap, DeviceDependentRowsArePaddedToTwoBytes) {
    TestDevice device;
    struct Case {
        int width, bits;
        LONG widthBytes;
    } cases[] = {{1, 1, 2}, {16, 1, 2}, {17, 1, 4}, {3, 16, 6}, {3, 32, 12}};
    for (const Case& c : cases) {
        HBITMAP bitmap = CreateBitmap(c.width, 5, 1, UINT(c.bits), nullptr);
        ASSERT_NE(bitmap, nullptr) << c.width << " x " << c.bits;
        BITMAP description = describe(bitmap);
        EXPECT_EQ(description.bmWidth, c.width);
        EXPECT_EQ(description.bmHeight, 5);
        EXPECT_EQ(description.bmBitsPixel, c.bits);
        EXPECT_EQ(description.bmPlanes, 1);
        EXPECT_EQ(description.bmWidthBytes, c.widthBytes) << c.width << " x " << c.bits;
        EXPECT_EQ(description.bmBits, nullptr);
        DeleteObject(bitmap);
    }
}

TEST(Bitmap, SectionsAreFourBytePaddedAndShowTheirMemory) {
    TestDevice device;
    // Three 16-bit pixels take 6 bytes and are padded to 8, where a device-dependent bitmap stays
    // at 6. The negative height is reported as positive.
    struct Case {
        LONG width, height;
        WORD bits;
        LONG widthBytes;
    } cases[] = {{3, 4, 16, 8}, {3, -4, 16, 8}, {2, 2, 16, 4}, {3, 3, 32, 12}};
    for (const Case& c : cases) {
        BITMAPINFO info = sectionInfo(c.width, c.height, c.bits, BI_RGB);
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        ASSERT_NE(bits, nullptr);
        BITMAP description = describe(section);
        EXPECT_EQ(description.bmWidthBytes, c.widthBytes);
        EXPECT_EQ(description.bmHeight, c.height < 0 ? -c.height : c.height);
        EXPECT_EQ(description.bmBits, bits);
        // The memory is the program's: zeroed, and every padded row of it writable.
        std::vector<uint8_t> zero(size_t(c.widthBytes) * size_t(description.bmHeight), 0);
        EXPECT_EQ(std::memcmp(bits, zero.data(), zero.size()), 0);
        // Writing to every byte, padding included, touches the whole size that the description
        // promises.
        std::memset(bits, 0xAB, zero.size());
        DeleteObject(section);
    }
}

TEST(Bitmap, SectionsRefuseWhatTheyCannotHold) {
    TestDevice device;
    BITMAPINFO good = sectionInfo(4, 4, 16, BI_RGB);
    BITMAPINFO threeBit = sectionInfo(4, 4, 3, BI_RGB);
    BITMAPINFO eightBitFields = sectionInfo(4, 4, 8, BI_BITFIELDS);
    BITMAPINFO twentyFourBitFields = sectionInfo(4, 4, 24, BI_BITFIELDS);
    BITMAPINFO zeroHeight = sectionInfo(4, 0, 16, BI_RGB);
    BITMAPINFO negativeWidth = sectionInfo(-4, 4, 16, BI_RGB);
    // This header differs from the accepted form in a single field, so a refusal can only be due
    // to that field. The short header below is made the same way.
    BITMAPINFO twoPlanes = good;
    twoPlanes.bmiHeader.biPlanes = 2;
    BITMAPINFO shortHeader = good;
    shortHeader.bmiHeader.biSize = 12;
    // Red 0xF800 and green 0x0FF0 both claim bit 11.
    BitfieldsInfo overlapping = bitfields(4, 4, 16, 0xF800, 0x0FF0, 0x000F);
    // The red mask has a gap: it holds bits 12 to 15 and bit 8, but not bits 9 to 11.
    BitfieldsInfo broken = bitfields(4, 4, 16, 0xF100, 0x07E0, 0x001F);
    // The red mask lies in bits 16 to 20, outside a 16-bit pixel.
    BitfieldsInfo tooWide = bitfields(4, 4, 16, 0x1F0000, 0x07E0, 0x001F);
    // The red mask has no bits at all.
    BitfieldsInfo empty = bitfields(4, 4, 32, 0, 0xFF00, 0xFF);
    const BITMAPINFO* refused[] = {nullptr,
                                   &threeBit,
                                   &eightBitFields,
                                   &twentyFourBitFields,
                                   &zeroHeight,
                                   &negativeWidth,
                                   &twoPlanes,
                                   &shortHeader,
                                   reinterpret_cast<const BITMAPINFO*>(&overlapping),
                                   reinterpret_cast<const BITMAPINFO*>(&broken),
                                   reinterpret_cast<const BITMAPINFO*>(&tooWide),
                                   reinterpret_cast<const BITMAPINFO*>(&empty)};
    for (const BITMAPINFO* info : refused) {
        // The pointer starts out non-null, so finding null afterwards proves that the failed call
        // cleared it.
        void* bits = reinterpret_cast<void*>(uintptr_t(0x1234));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(bits, nullptr);
    }
    int mapping = 0;
    // The header is the good one, so it is the file mapping handle that makes the call fail.
    EXPECT_EQ(CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, nullptr, &mapping, 0), nullptr);
    // 16384 * 16384 pixels of 4 bytes come to 1 GiB. The header is well formed, so the error must
    // be about memory and not about a parameter.
    BITMAPINFO huge = sectionInfo(16384, -16384, 32, BI_RGB);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(Bitmap, SizesAreCheckedBeforeAnythingIsAllocated) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    // A zero side is not an error, but a negative one is. 100000 * 100000 is ten thousand million
    // pixels, more than 32 bits can count, so a size worked out in 32 bits would wrap round.
    struct Case {
        int width, height;
        DWORD error; // 0: a 1x1 monochrome bitmap comes back
    } cases[] = {{0, 10, 0},
                 {10, 0, 0},
                 {-1, 10, ERROR_INVALID_PARAMETER},
                 {10, -1, ERROR_INVALID_PARAMETER},
                 {100000, 100000, ERROR_NOT_ENOUGH_MEMORY},
                 {16385, 1, ERROR_NOT_ENOUGH_MEMORY}};
    for (const Case& c : cases) {
        // Both functions must follow the same rules, so each size is tried with both.
        for (int api = 0; api < 2; ++api) {
            SetLastError(0xdeadbeef);
            HBITMAP bitmap = api == 0 ? CreateCompatibleBitmap(hdc, c.width, c.height)
                                      : CreateBitmap(c.width, c.height, 1, 16, nullptr);
            if (c.error) {
                EXPECT_EQ(bitmap, nullptr) << c.width << " x " << c.height;
                EXPECT_EQ(GetLastError(), c.error) << c.width << " x " << c.height;
                continue;
            }
            ASSERT_NE(bitmap, nullptr);
            BITMAP description = describe(bitmap);
            EXPECT_EQ(description.bmWidth, 1);
            EXPECT_EQ(description.bmHeight, 1);
            EXPECT_EQ(description.bmBitsPixel, 1);
            EXPECT_TRUE(DeleteObject(bitmap));
        }
    }
    // A depth of 12 bits and, below, a second colour plane are refused even though the size is
    // fine.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 12, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 2, 16, nullptr), nullptr);
    DeleteDC(hdc);
}

TEST(Bitmap, CompatibleBitmapTakesTheFormatSelectedInTheDC) {
    TestDevice device;
    HDC screen = wince::gdi::createScreenDC(nullptr, {0, 0, 480, 640});
    HDC fresh = CreateCompatibleDC(nullptr);
    HDC holdingSection = CreateCompatibleDC(nullptr);
    BITMAPINFO info = sectionInfo(4, 4, 32, BI_RGB);
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    SelectObject(holdingSection, section);
    // A fresh memory DC holds a monochrome bitmap, so a bitmap made to match it has 1 bit, not the
    // screen's 16. A null DC counts as the screen.
    struct Case {
        HDC hdc;
        WORD bits;
    } cases[] = {{screen, 16}, {fresh, 1}, {holdingSection, 32}, {nullptr, 16}};
    for (const Case& c : cases) {
        HBITMAP bitmap = CreateCompatibleBitmap(c.hdc, 7, 3);
        ASSERT_NE(bitmap, nullptr);
        BITMAP description = describe(bitmap);
        EXPECT_EQ(description.bmBitsPixel, c.bits);
        EXPECT_EQ(description.bmWidth, 7);
        EXPECT_EQ(description.bmHeight, 3);
        // A compatible bitmap is device-dependent even when the DC holds a section.
        EXPECT_EQ(description.bmBits, nullptr);
        DeleteObject(bitmap);
    }
    wince::gdi::releaseScreenDC(screen);
    DeleteDC(fresh);
    DeleteDC(holdingSection);
}

TEST(Bitmap, GivenBitsAreReadRowByRowInTwoByteUnits) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    // 10 pixels of 1 bit: 2 bytes a row, most significant bit first.
    const uint8_t mask[] = {0b10100000, 0b01000000, 0b00000001, 0b10000000};
    HBITMAP mono = CreateBitmap(10, 2, 1, 1, mask);
    // The DC's first bitmap is kept so that it can be selected again at the end, which frees the
    // test's bitmaps for deletion.
    HGDIOBJ original = SelectObject(hdc, mono);
    // The strings spell out the bytes above: 10100000 01 for the first row and 00000001 10 for the
    // second. The last six bits of each row are padding and are not compared.
    const char* rows[] = {"1010000001", "0000000110"};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            COLORREF expected = rows[y][x] == '1' ? RGB(255, 255, 255) : RGB(0, 0, 0);
            EXPECT_EQ(GetPixel(hdc, x, y), expected) << x << "," << y;
        }
    }
    // 3 pixels of 16 bits need no padding; they are 5-6-5.
    const uint16_t wide[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    HBITMAP colour = CreateBitmap(3, 2, 1, 16, wide);
    SelectObject(hdc, colour);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(hdc, 0, 1), RGB(255, 255, 255));
    // 0x8410 holds 16, 32 and 16, which widen to 0x84, 0x82 and 0x84 by repeating their top bits.
    EXPECT_EQ(GetPixel(hdc, 2, 1), RGB(0x84, 0x82, 0x84));
    // 32 bits keep every byte, alpha included.
    const uint32_t premultiplied[] = {0x80402010, 0xFF00FF00};
    HBITMAP image = CreateBitmap(2, 1, 1, 32, premultiplied);
    SelectObject(hdc, image);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0x40, 0x20, 0x10));
    BITMAPINFO info{};
    // The height of -1 makes a top-down section of one row.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC copyDC = CreateCompatibleDC(nullptr);
    SelectObject(copyDC, copy);
    // GetPixel does not return alpha, so the pixels are copied into a section, where the program
    // can read all 32 bits from memory.
    BitBlt(copyDC, 0, 0, 2, 1, hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0x80402010u);
    EXPECT_EQ(static_cast<uint32_t*>(bits)[1], 0xFF00FF00u);
    // With no buffer, GetObjectW returns the size it would need.
    EXPECT_EQ(GetObjectW(image, 0, nullptr), int(sizeof(BITMAP)));
    // A bitmap cannot be deleted while it is selected into a DC, so the first DC gets its original
    // back and both DCs are deleted before the bitmaps.
    SelectObject(hdc, original);
    DeleteDC(hdc);
    DeleteDC(copyDC);
    for (HBITMAP bitmap : {mono, colour, image, copy}) {
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}
