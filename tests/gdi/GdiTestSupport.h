// Small helpers shared by the GDI tests: rectangles that print, and memory DCs holding a DIB
// section whose pixels a test reads and writes directly.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <ostream>

// These helpers let a test draw through GDI calls and then check single pixels. Canvas creates a
// DIB section, selects it into a memory DC and reads or writes its memory directly, while
// MonoCanvas goes through GetPixel and SetPixel. Both own their bitmap and DC and release them on
// destruction. The rectangle operators let GoogleTest compare and print a RECT, and the packing
// functions produce values in the form Canvas stores for its 16-bit layouts.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& rect) {
    return out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
               << "}";
}

inline RECT shifted(const RECT& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

enum class Layout { Rgb555, Rgb565, Argb32 };

// A top-down DIB section selected into its own memory DC.
class Canvas {
public:
    Canvas(int width, int height, Layout layout) : width_(width), height_(height) {
        // The masks must directly follow the header, where a BITMAPINFO has its colour table.
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        // A negative height puts the top row first in memory, which at() and set() rely on when
        // they multiply y by the stride.
        info.header.biHeight = -height;
        info.header.biPlanes = 1;
        info.header.biBitCount = layout == Layout::Argb32 ? 32 : 16;
        // Sixteen bits with BI_RGB means 5-5-5, so 5-6-5 has to be requested through the masks;
        // the other layouts don't use them.
        info.header.biCompression = layout == Layout::Rgb565 ? BI_BITFIELDS : BI_RGB;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits_, nullptr, 0);
        hdc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(hdc_, bitmap_);
        bytesPerPixel_ = layout == Layout::Argb32 ? 4 : 2;
        // DIB rows are padded to a multiple of 4 bytes: three 16-bit pixels take 6 bytes, so the
        // stride is 8.
        stride_ = (width * bytesPerPixel_ + 3) / 4 * 4;
    }
    ~Canvas() {
        // The old bitmap goes back in first, because GDI doesn't delete a bitmap that is still
        // selected into a DC.
        SelectObject(hdc_, previous_);
        DeleteDC(hdc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC hdc() const { return hdc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Returns the raw stored value in the canvas's own layout, not a COLORREF. Coordinates aren't
    // checked and must lie inside the canvas.
    uint32_t at(int x, int y) const {
        const uint8_t* row = static_cast<const uint8_t*>(bits_) + y * stride_;
        if (bytesPerPixel_ == 2) {
            uint16_t value;
            std::memcpy(&value, row + 2 * x, 2);
            return value;
        }
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    }
    void set(int x, int y, uint32_t value) {
        uint8_t* row = static_cast<uint8_t*>(bits_) + y * stride_;
        if (bytesPerPixel_ == 2) {
            // A 16-bit canvas keeps just the low 16 bits of the value.
            uint16_t narrow = uint16_t(value);
            std::memcpy(row + 2 * x, &narrow, 2);
        } else {
            std::memcpy(row + 4 * x, &value, 4);
        }
    }
    void fill(uint32_t value) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                set(x, y, value);
            }
        }
    }

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC hdc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    // The pixel memory belongs to bitmap_ and is gone once that is deleted.
    void* bits_ = nullptr;
    int bytesPerPixel_ = 2;
    int stride_ = 0;
};

// A monochrome bitmap in its own memory DC, with its bits as rows of bytes, most significant
// bit first.
class MonoCanvas {
public:
    MonoCanvas(int width, int height) : width_(width), height_(height) {
        bitmap_ = CreateBitmap(width, height, 1, 1, nullptr);
        hdc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(hdc_, bitmap_);
    }
    ~MonoCanvas() {
        SelectObject(hdc_, previous_);
        DeleteDC(hdc_);
        DeleteObject(bitmap_);
    }
    MonoCanvas(const MonoCanvas&) = delete;
    MonoCanvas& operator=(const MonoCanvas&) = delete;

    HDC hdc() const { return hdc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // A set bit reads as white and a clear one as black, matching setBit().
    bool bit(int x, int y) const { return GetPixel(hdc_, x, y) == RGB(255, 255, 255); }
    void setBit(int x, int y, bool value) {
        SetPixel(hdc_, x, y, value ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC hdc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Channels of 16-bit pixels.
inline uint16_t rgb565(int r5, int g6, int b5) {
    // Channels aren't masked, so red and blue must be 0 to 31 and green 0 to 63, or they spill
    // into their neighbours. Full red is 0xF800.
    return uint16_t((r5 << 11) | (g6 << 5) | b5);
}
inline uint16_t rgb555(int r5, int g5, int b5) {
    // Green has five bits here, so full red is 0x7C00.
    return uint16_t((r5 << 10) | (g5 << 5) | b5);
}
