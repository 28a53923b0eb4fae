// Screen DCs as the window manager hands them out.
#include "platform/device/TestDevice.h"
#include "platform/gdi/ScreenDC.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace wince::gdi;
using wince::test::TestDevice;

TEST(ScreenDC, BelongsToItsWindowUntilReleased) {
    TestDevice device;
    // A made-up handle is enough here, since the test only compares it with what screenDCOwner
    // gives back.
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x1000));
    HDC hdc = createScreenDC(window, {0, 26, 480, 640});
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetObjectType(hdc), DWORD(OBJ_DC));
    EXPECT_EQ(screenDCOwner(hdc), window);
    // A screen DC is given back, never deleted, and holds no bitmap.
    EXPECT_FALSE(DeleteDC(hdc));
    EXPECT_EQ(SelectObject(hdc, CreateBitmap(2, 2, 1, 16, nullptr)), nullptr);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(releaseScreenDC(hdc));
    // The first release ends the handle: a second one fails, and the stale value then has neither
    // an owner nor an object type.
    EXPECT_FALSE(releaseScreenDC(hdc));
    EXPECT_EQ(screenDCOwner(hdc), nullptr);
    EXPECT_EQ(GetObjectType(hdc), 0u);
}

TEST(ScreenDC, OtherHandlesAreNotScreenDCs) {
    TestDevice device;
    HDC whole = createScreenDC(nullptr, {0, 0, 480, 640});
    // A null owner does not by itself mean the handle is no screen DC: this one has none, yet
    // releaseScreenDC accepts it at the end.
    EXPECT_EQ(screenDCOwner(whole), nullptr);
    HDC memory = CreateCompatibleDC(whole);
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(releaseScreenDC(memory));
    EXPECT_EQ(screenDCOwner(memory), nullptr);
    // The refused release leaves the memory DC alive with its type unchanged, so DeleteDC must
    // still end it.
    EXPECT_EQ(GetObjectType(memory), DWORD(OBJ_MEMDC));
    EXPECT_FALSE(releaseScreenDC(reinterpret_cast<HDC>(GetStockObject(WHITE_BRUSH))));
    EXPECT_FALSE(releaseScreenDC(nullptr));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(releaseScreenDC(whole));
}
