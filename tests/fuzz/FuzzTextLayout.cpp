// Captions come from language files that anyone may write: any text must lay out, order and
// shape into a clear result, wrapped or not, left to right or right to left.
#include "platform/device/TestDevice.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Page {
    Page() {
        hdc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(GetDC(nullptr), 200, 60);
        SelectObject(hdc, bitmap);
        LOGFONTW font{};
        font.lfHeight = -24;
        memcpy(font.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
        SelectObject(hdc, CreateFontIndirectW(&font));
    }
    wince::test::TestDevice device;
    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Page page;
    if (size < 2) {
        return 0;
    }
    static const UINT formats[] = {DT_WORDBREAK | DT_CENTER, DT_SINGLELINE | DT_VCENTER,
                                   DT_WORDBREAK | DT_RTLREADING, DT_CALCRECT | DT_WORDBREAK};
    UINT format = formats[data[0] % 4];
    int width = 1 + data[1] % 200;
    std::vector<WCHAR> text((size - 2) / 2);
    if (!text.empty()) { // an empty vector's data may be null, which memcpy may not be given
        memcpy(text.data(), data + 2, text.size() * 2);
    }
    RECT rect{0, 0, width, 60};
    int height = DrawTextW(page.hdc, text.data(), int(text.size()), &rect, format);
    SIZE extent{};
    if (height < 0 || !GetTextExtentPoint32W(page.hdc, text.data(), int(text.size()), &extent) ||
        extent.cx < 0) {
        __builtin_trap();
    }
    return 0;
}
