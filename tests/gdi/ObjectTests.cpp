// Device contexts and objects: selection, deletion, stock objects, handles and capabilities.
#include "platform/device/TestDevice.h"

#include <gtest/gtest.h>
#include <windows.h>

using wince::test::TestDevice;

namespace {

// Checks GDI objects by what their handles report: a test builds a TestDevice, makes memory DCs,
// bitmaps or brushes, and compares the results of selecting, deleting and querying them. The
// helpers read an object's contents back through GetObjectW, so only public calls are relied on.
// Selection ties the tests together, because an object held by a DC cannot be deleted until it is
// replaced or the DC is gone. Where an error code is checked, 0xdeadbeef is planted first so that
// a code left by an earlier call cannot pass.
BITMAP describe(HGDIOBJ bitmap) {
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof description, &description), int(sizeof description));
    return description;
}

// The description starts zeroed, so a handle that GetObjectW does not fill reads as colour 0,
// which is black.
COLORREF brushColor(HGDIOBJ brush) {
    LOGBRUSH description{};
    GetObjectW(brush, sizeof description, &description);
    return description.lbColor;
}

COLORREF penColor(HGDIOBJ pen) {
    LOGPEN description{};
    GetObjectW(pen, sizeof description, &description);
    return description.lopnColor;
}

} // namespace

TEST(DeviceContext, FreshMemoryDCHoldsOneMonochromePixel) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetObjectType(hdc), DWORD(OBJ_MEMDC));
    // GetCurrentObject looks at the selected bitmap without replacing it, so the DC is still in
    // its fresh state for the checks that follow.
    BITMAP bitmap = describe(GetCurrentObject(hdc, OBJ_BITMAP));
    EXPECT_EQ(bitmap.bmWidth, 1);
    EXPECT_EQ(bitmap.bmHeight, 1);
    EXPECT_EQ(bitmap.bmBitsPixel, 1);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(hdc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    EXPECT_TRUE(DeleteDC(hdc));
}

// The bitmaps form a chain: each SelectObject must hand back exactly the handle the call before it
// put in, starting and ending with the DC's own bitmap.
TEST(DeviceContext, SelectObjectReturnsWhatItReplaces) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ original = GetCurrentObject(hdc, OBJ_BITMAP);
    HBITMAP first = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(SelectObject(hdc, first), original);
    EXPECT_EQ(SelectObject(hdc, second), first);
    EXPECT_EQ(SelectObject(hdc, original), second);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(hdc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), brush);
    DeleteDC(hdc);
}

// A bitmap can be held by one DC only, and the refusal shows as a null return from SelectObject.
TEST(DeviceContext, BitmapIsSelectedInOneDCAtATime) {
    TestDevice device;
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 16, nullptr);
    ASSERT_NE(SelectObject(first, bitmap), nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    // Selecting it again where it already is, is allowed.
    EXPECT_EQ(SelectObject(first, bitmap), bitmap);
    // Deleting the first DC releases the bitmap, so the selection that failed above now succeeds.
    DeleteDC(first);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    // The shared default bitmap goes back into any number of DCs.
    HDC third = CreateCompatibleDC(nullptr);
    // The third DC still holds this default bitmap, yet the second accepts it. The swap also takes
    // the 8 x 8 bitmap out of the second DC.
    EXPECT_NE(SelectObject(second, GetCurrentObject(third, OBJ_BITMAP)), nullptr);
    DeleteDC(second);
    DeleteDC(third);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DeviceContext, SelectedObjectsAreNotDeleted) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ originalBitmap = SelectObject(hdc, bitmap);
    HGDIOBJ originalBrush = SelectObject(hdc, brush);
    // A refused deletion must leave the object whole, which the type query on the bitmap's handle
    // confirms.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    // Putting the originals back is what frees the bitmap and the brush; without these two calls
    // the deletions below would fail again.
    SelectObject(hdc, originalBitmap);
    SelectObject(hdc, originalBrush);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    // Deleting the DC lets go of what it held.
    HBITMAP held = CreateBitmap(2, 2, 1, 1, nullptr);
    SelectObject(hdc, held);
    EXPECT_TRUE(DeleteDC(hdc));
    EXPECT_TRUE(DeleteObject(held));
}

TEST(DeviceContext, StockObjectsHaveTheirTypesAndSurviveDeletion) {
    TestDevice device;
    struct Case {
        int index;
        DWORD type;
        COLORREF color;
    } cases[] = {
        {WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, RGB(192, 192, 192)},
        {GRAY_BRUSH, OBJ_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, OBJ_BRUSH, RGB(64, 64, 64)},
        {BLACK_BRUSH, OBJ_BRUSH, RGB(0, 0, 0)},       {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255)},
        {BLACK_PEN, OBJ_PEN, RGB(0, 0, 0)},
    };
    // The colour is read after DeleteObject, so the loop shows that both the handle and the
    // contents outlive a deletion that reports success.
    for (const Case& c : cases) {
        HGDIOBJ object = GetStockObject(c.index);
        EXPECT_EQ(GetObjectType(object), c.type) << "stock object " << c.index;
        EXPECT_EQ(GetStockObject(c.index), object) << "stock object " << c.index;
        EXPECT_TRUE(DeleteObject(object)) << "stock object " << c.index;
        EXPECT_EQ(GetObjectType(object), c.type) << "stock object " << c.index << " deleted";
        // Brushes and pens fill different structures, so the type decides which helper reads the
        // colour.
        COLORREF color = c.type == OBJ_BRUSH ? brushColor(object) : penColor(object);
        EXPECT_EQ(color, c.color) << "stock object " << c.index;
    }
    // The null brush is told apart by its style, not by a colour, so it is checked outside the
    // table.
    LOGBRUSH hollow{};
    GetObjectW(GetStockObject(NULL_BRUSH), sizeof hollow, &hollow);
    EXPECT_EQ(hollow.lbStyle, UINT(BS_NULL));
    EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), DWORD(OBJ_FONT));
    SetLastError(0xdeadbeef);
    // No stock object has index 42, so the result is null with an error code rather than some
    // default object.
    EXPECT_EQ(GetStockObject(42), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Pairs a resolution with the lfHeight expected from it. Nine points at 72 to the inch give 9 * 96
// / 72 = 12 pixels and 9 * 192 / 72 = 24; the sign is negative because lfHeight then means
// character height, not cell height.
struct DpiCase {
    int dpi;
    LONG height;
};

class SystemFont : public testing::TestWithParam<DpiCase> {};

// Each row runs in its own process, where the stock font is made for that device.
TEST_P(SystemFont, IsNinePointsOfTheDevicesDpi) {
    wince::test::TestDeviceOptions options;
    // The resolution has to be set before the device is constructed from the options.
    options.dpi = GetParam().dpi;
    TestDevice device(options);
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font), int(sizeof font));
    EXPECT_EQ(font.lfHeight, GetParam().height);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
    // A short buffer gets the part that fits.
    LONG height = 0;
    // lfHeight is the first member of LOGFONTW, so a buffer the size of one LONG receives just the
    // height, and the return value is the number of bytes written.
    EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof height, &height), int(sizeof height));
    EXPECT_EQ(height, GetParam().height);
}

// The lambda names each case by its resolution, 96 or 192; these names must stay unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Dpi, SystemFont, testing::Values(DpiCase{96, -12}, DpiCase{192, -24}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

TEST(DeviceContext, StaleAndForeignHandlesAreInvalid) {
    TestDevice device;
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    ASSERT_TRUE(DeleteObject(brush));
    HDC deletedDC = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(deletedDC));
    // This DC is made after the deletions, so a new object must not bring an old handle back to
    // life.
    HDC hdc = CreateCompatibleDC(nullptr);
    int local = 0;
    // Two handles were valid once, one is the address of an ordinary variable, and one is a small
    // number that points at nothing usable. All must be rejected without a crash.
    HGDIOBJ bad[] = {brush, deletedDC, &local, reinterpret_cast<HGDIOBJ>(uintptr_t(1))};
    for (HGDIOBJ handle : bad) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetObjectType(handle), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteObject(handle));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SelectObject(hdc, handle), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        SetLastError(0xdeadbeef);
        // Here the roles are swapped: the object is good and the DC is bad.
        EXPECT_EQ(SelectObject(static_cast<HDC>(handle), GetStockObject(BLACK_BRUSH)), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        // These calls are checked by return value alone, and the failure value differs: zero,
        // false, null or CLR_INVALID.
        EXPECT_EQ(GetObjectW(handle, 0, nullptr), 0);
        EXPECT_FALSE(DeleteDC(static_cast<HDC>(handle)));
        EXPECT_EQ(CreateCompatibleDC(static_cast<HDC>(handle)), nullptr);
        EXPECT_EQ(SetTextColor(static_cast<HDC>(handle), 0), CLR_INVALID);
        EXPECT_EQ(GetDeviceCaps(static_cast<HDC>(handle), LOGPIXELSY), 0);
    }
    // A DC is not an object DeleteObject deletes, and a brush is not a DC.
    EXPECT_FALSE(DeleteObject(hdc));
    // The DC must still be alive after the refused DeleteObject, or the last DeleteDC would fail.
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(GetStockObject(BLACK_BRUSH))));
    EXPECT_TRUE(DeleteDC(hdc));
}

TEST(DeviceContext, ColoursAndModesReturnThePreviousValue) {
    TestDevice device;
    HDC hdc = CreateCompatibleDC(nullptr);
    // The first call returns the fresh DC's black; the second returns what the first one set.
    EXPECT_EQ(SetTextColor(hdc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(hdc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(hdc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(hdc), RGB(7, 8, 9));
    EXPECT_EQ(SetBkMode(hdc, TRANSPARENT), OPAQUE);
    SetLastError(0xdeadbeef);
    // Zero marks failure here, since it is neither OPAQUE nor TRANSPARENT, and the mode set before
    // must stay in place.
    EXPECT_EQ(SetBkMode(hdc, 7), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
    DeleteDC(hdc);
}

TEST(DeviceContext, CapsComeFromTheDevice) {
    wince::test::TestDeviceOptions options;
    options.width = 240;
    options.height = 320;
    options.dpi = 96;
    TestDevice device(options);
    HDC hdc = CreateCompatibleDC(nullptr);
    // The last row is an index that names no capability, for which the answer is 0.
    struct Case {
        int index;
        int value;
    } cases[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 16}, {PLANES, 1},
                 {HORZRES, 240},   {VERTRES, 320},   {12345, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetDeviceCaps(hdc, c.index), c.value) << "index " << c.index;
    }
    // The DC was created before the rotation, so the swapped 320 and 240 show that sizes follow
    // the device's present state and are not fixed when the DC is made.
    device.device().rotate();
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 240);
    DeleteDC(hdc);
}
