// Every bitmap format Windows CE has, held against the documentation: DIB sections of 1, 2, 4
// and 8 bits with colour tables, 16 and 32 bits with any masks, 24 bits, and what each blit
// makes of them.
#include "GdiTestSupport.h"
#include "platform/device/TestDevice.h"
#include "tests/support/Conformance.h"

#include <functional>
#include <string>
#include <vector>

using conformance::Case;
using wince::test::TestDevice;

namespace {

// Each channel is either 0 or 255, so these colours survive channels of 4, 5, 6, 8 or 10 bits
// without rounding, and the tests can compare them for equality.
constexpr COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255),
                   white = RGB(255, 255, 255), black = RGB(0, 0, 0);

struct Format {
    const char* name;
    WORD bits;
    DWORD compression;
    // Red, green and blue masks in that order; empty for BI_RGB.
    std::vector<DWORD> masks;     // BI_BITFIELDS
    // A colour's position here is the index stored in the pixel. The list may be shorter than the
    // depth allows: the 8-bit format has five entries.
    std::vector<COLORREF> colors; // the colour table of 1 to 8 bits
};

// Each format holds red, green, blue, black and white exactly, except where its table lacks
// them.
const std::vector<Format>& formats() {
    // Tests pick formats by position, such as formats()[3] for 8 bits and formats()[11] for
    // 10-10-10, so a new format belongs at the end. Inserting one earlier would shift those
    // indices.
    static const std::vector<Format> all = {
        {"1 bit red/blue", 1, BI_RGB, {}, {red, blue}},
        {"2 bits", 2, BI_RGB, {}, {black, red, green, white}},
        {"4 bits", 4, BI_RGB, {}, {black, red, green, blue, white}},
        {"8 bits", 8, BI_RGB, {}, {white, blue, green, red, black}},
        {"16 bits plain", 16, BI_RGB, {}, {}},
        {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {}},
        {"16 bits 4-4-4", 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, {}},
        {"16 bits blue first", 16, BI_BITFIELDS, {0x001F, 0x07E0, 0xF800}, {}},
        {"24 bits", 24, BI_RGB, {}, {}},
        {"32 bits plain", 32, BI_RGB, {}, {}},
        {"32 bits blue first", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}},
        {"32 bits 10-10-10", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}, {}},
    };
    return all;
}

// A DIB section of a format, top-down, in its own memory DC.
class Dib {
public:
    // Builds the bitmap description, creates the section and leaves it selected in its own DC
    // until destruction. The tests draw through hdc() and inspect the stored values through row().
    Dib(const Format& format, int width, int height) : width_(width) {
        // Room for the largest table, the 256 entries of 8 bits. The same space after the header
        // holds the masks of a BI_BITFIELDS bitmap.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info{};
        // The negative height makes row 0 the first in memory, which row() relies on. The colour
        // count is 0 for formats without a table.
        info.header = {sizeof(BITMAPINFOHEADER),
                       width,
                       -height,
                       1,
                       format.bits,
                       format.compression,
                       0,
                       0,
                       0,
                       DWORD(format.colors.size()),
                       0};
        for (size_t i = 0; i < format.colors.size(); ++i) {
            // A COLORREF keeps red in its low byte while an RGBQUAD starts with blue, so the
            // channels are placed one by one.
            COLORREF c = format.colors[i];
            info.colors[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        // The three masks take 12 bytes, the place of the first three table entries. No format has
        // both masks and colours, so nothing is overwritten.
        if (!format.masks.empty()) {
            std::memcpy(info.colors, format.masks.data(), format.masks.size() * sizeof(DWORD));
        }
        // No DC is needed because DIB_RGB_COLORS means the table holds colours, not palette
        // indices. The call also sets bits_ to the pixel memory.
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits_, nullptr, 0);
        hdc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(hdc_, bitmap_);
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 words, so 16 bytes.
        stride_ = (width * format.bits + 31) / 32 * 4;
    }
    ~Dib() {
        // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(hdc_, previous_);
        DeleteDC(hdc_);
        DeleteObject(bitmap_);
    }
    // A copy would release the same DC and bitmap a second time.
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    HDC hdc() const { return hdc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // No bounds check: y must lie between 0 and the height the section was made with.
    const uint8_t* row(int y) const { return static_cast<const uint8_t*>(bits_) + y * stride_; }
    uint8_t* row(int y) { return static_cast<uint8_t*>(bits_) + y * stride_; }
    void paint(COLORREF color) {
        // The height is not stored; 64 rows exceed the bitmaps used here and clipping cuts the
        // rest. A bitmap taller than 64 rows would be painted only in part.
        RECT all{0, 0, width_, 64};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc_, &all, brush);
        DeleteObject(brush);
    }

private:
    int width_;
    HBITMAP bitmap_ = nullptr;
    HDC hdc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    // Points into the section's own memory, which goes away with bitmap_.
    void* bits_ = nullptr;
    int stride_ = 0;
};

std::string pairName(const Format& from, const Format& to, const char* how) {
    return std::string(how) + " from " + from.name + " to " + to.name;
}

// The colours each format holds exactly: its table, or the primaries, black and white.
std::vector<COLORREF> heldColors(const Format& format) {
    // The order matters to callers that take the first two entries as a pair of different colours;
    // each table has at least two.
    if (!format.colors.empty()) {
        return format.colors;
    }
    return {red, green, blue, black, white};
}

} // namespace

TEST(DibFormats, EveryDepthIsMadeAndDescribed) {
    TestDevice device;
    for (const Format& format : formats()) {
        // Five pixels leave a partly used last word at every depth below 32 bits, so the width in
        // bytes shows the padding: 8 bits give 8 bytes, 16 bits give 12.
        Dib dib(format, 5, 3);
        ASSERT_NE(dib.bitmap(), nullptr) << format.name;
        BITMAP description{};
        ASSERT_EQ(GetObjectW(dib.bitmap(), sizeof description, &description),
                  int(sizeof description));
        EXPECT_EQ(description.bmBitsPixel, format.bits) << format.name;
        EXPECT_EQ(description.bmWidthBytes, (5 * format.bits + 31) / 32 * 4) << format.name;
        EXPECT_EQ(description.bmHeight, 3) << format.name;

        DIBSECTION section{};
        ASSERT_EQ(GetObjectW(dib.bitmap(), sizeof section, &section), int(sizeof section))
            << format.name;
        // Both structures start zeroed, so comparing bytes covers the pixel pointer as well as the
        // dimensions.
        EXPECT_EQ(std::memcmp(&section.dsBm, &description, sizeof description), 0) << format.name;
        const BITMAPINFOHEADER& header = section.dsBmih;
        EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER)) << format.name;
        EXPECT_EQ(header.biWidth, 5) << format.name;
        EXPECT_EQ(header.biHeight, -3) << format.name << ": top-down as created";
        EXPECT_EQ(header.biBitCount, format.bits) << format.name;
        EXPECT_EQ(header.biCompression, format.compression) << format.name;
        // Creation passed 0 here, so the size must have been worked out: for 24 bits, 16 bytes
        // times 3 rows is 48.
        EXPECT_EQ(header.biSizeImage, DWORD(description.bmWidthBytes * 3)) << format.name;
        EXPECT_EQ(header.biClrUsed, DWORD(format.colors.size())) << format.name;
        std::vector<DWORD> masks(section.dsBitfields, section.dsBitfields + 3);
        // Formats made without masks report three zeros, even 16 and 32 bits plain, whose channel
        // layout is implied.
        EXPECT_EQ(masks, format.masks.empty() ? std::vector<DWORD>(3, 0) : format.masks)
            << format.name;
        // The section was created without a file mapping, so there is no handle to report.
        EXPECT_EQ(section.dshSection, nullptr) << format.name;
    }
}

// A bitmap that is not a DIB section answers with a BITMAP however large the buffer.
TEST(DibFormats, OnlySectionsDescribeThemselvesAsSections) {
    TestDevice device;
    HBITMAP bitmap = CreateBitmap(4, 2, 1, 16, nullptr);
    // Zeroed first, so that a biSize still 0 shows nothing was written past the BITMAP part.
    DIBSECTION section{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof section, &section), int(sizeof(BITMAP)));
    EXPECT_EQ(section.dsBm.bmWidth, 4);
    EXPECT_EQ(section.dsBmih.biSize, 0u);
    DeleteObject(bitmap);
}

// Where each format keeps a colour in memory: the documented layouts, read byte by byte.
TEST(DibFormats, PixelsLieInMemoryAsTheFormatsSay) {
    TestDevice device;
    const std::vector<Format>& all = formats();
    auto bytesOf = [](const Dib& dib, int count) {
        std::vector<int> bytes;
        for (int i = 0; i < count; ++i) {
            bytes.push_back(dib.row(0)[i]);
        }
        return bytes;
    };
    struct Row {
        // Position in formats().
        size_t format;
        int x;
        COLORREF color;
        std::vector<int> bytes; // of the first row, from its start
    } rows[] = {
        {0, 9, blue, {0x00, 0x40}},               // index 1, the tenth bit
        {1, 2, green, {0x08}},                    // index 2 in bits 3-2
        {2, 1, blue, {0x03}},                     // index 3 in the low nibble
        {3, 1, red, {0x00, 0x03}},                // index 3 in the second byte
        {4, 0, red, {0x00, 0x7C}},                // 5-5-5
        {6, 0, green, {0xF0, 0x00}},              // 4-4-4
        {7, 0, red, {0x1F, 0x00}},                // red in the low bits
        {8, 1, RGB(1, 2, 3), {0, 0, 0, 3, 2, 1}}, // blue, green, red
        {10, 0, RGB(1, 2, 3), {1, 2, 3, 0}},      // red in the low byte
        {11, 0, white, {0xFF, 0xFF, 0xFF, 0x3F}},
    };
    for (const Row& row : rows) {
        const Format& format = all[row.format];
        // Sixteen pixels leave room for the largest x in the rows, 9.
        Dib dib(format, 16, 1);
        // Fills with index 0 or black, so the bytes start as zeros and only the pixel set next
        // shows. In the 1-bit row, blue at x = 9 sets bit 6 of the second byte: 0x00, 0x40.
        dib.paint(format.colors.empty() ? black : format.colors[0]);
        // SetPixel returns the colour it really stored, so equality means the format holds this
        // colour exactly. The bytes are then checked before GetPixel reads the colour back, which
        // separates a wrong layout from a wrong conversion.
        conformance::check({CALL(SetPixel(dib.hdc(), row.x, 0, row.color)), row.color});
        EXPECT_EQ(bytesOf(dib, int(row.bytes.size())), row.bytes) << format.name;
        conformance::check({CALL(GetPixel(dib.hdc(), row.x, 0)), row.color});
    }
}

TEST(DibFormats, ColoursBetweenAnyTwoFormatsGoThroughTheNearestTheTargetHolds) {
    TestDevice device;
    // With a constant alpha of 255 and no per-pixel alpha the blend replaces the target, so it
    // must agree with a plain copy.
    BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
    // All three operations cover target pixel (1, 0) from source pixel (0, 0), so one check serves
    // them all.
    struct Operation {
        const char* name;
        std::function<BOOL(HDC, HDC)> blit; // onto the target's 4x2 from the source's 2x1
    } operations[] = {
        {"BitBlt", [](HDC to, HDC from) { return BitBlt(to, 1, 0, 1, 1, from, 0, 0, SRCCOPY); }},
        {"StretchBlt",
         [](HDC to, HDC from) { return StretchBlt(to, 0, 0, 4, 2, from, 0, 0, 1, 1, SRCCOPY); }},
        {"AlphaBlend",
         [&](HDC to, HDC from) { return AlphaBlend(to, 1, 0, 1, 1, from, 0, 0, 1, 1, opaque); }},
    };
    for (const Format& from : formats()) {
        for (const Format& to : formats()) {
            // Only colours the source stores exactly are used, so any change comes from the
            // target. The twelve formats hold 56 such colours in total; with twelve targets and
            // three operations that makes 2016 checks.
            for (COLORREF color : heldColors(from)) {
                Dib source(from, 2, 1), target(to, 4, 2);
                SetPixel(source.hdc(), 0, 0, color);
                // What the target makes of the colour when it is given it directly.
                COLORREF expected = SetPixel(target.hdc(), 2, 1, color);
                for (const Operation& operation : operations) {
                    // Overwrites what the previous operation left, so its result cannot stand in
                    // for this one's. It also erases the pixel SetPixel wrote, whose colour is
                    // already kept in expected.
                    target.paint(RGB(9, 9, 9));
                    std::string what = pairName(from, to, operation.name);
                    ASSERT_TRUE(operation.blit(target.hdc(), source.hdc())) << what;
                    EXPECT_EQ(GetPixel(target.hdc(), 1, 0), expected) << what;
                }
            }
        }
    }
}

// The steps build on one another: the masked copy leaves held[0], held[1] in the target, the
// monochrome copy swaps them, and the last copy turns the swapped pair into bits 0, 1.
TEST(DibFormats, MaskBltAndMonochromeRulesMeetEveryFormat) {
    TestDevice device;
    MonoCanvas mask(2, 1);
    mask.setBit(0, 0, true);
    mask.setBit(1, 0, false);
    for (const Format& format : formats()) {
        Dib source(format, 2, 1), target(format, 2, 1);
        std::vector<COLORREF> held = heldColors(format);
        source.paint(held[0]);
        target.paint(held[1]);
        // Foreground SRCCOPY where the mask is set, background keeps the target.
        ASSERT_TRUE(MaskBlt(target.hdc(), 0, 0, 2, 1, source.hdc(), 0, 0, mask.bitmap(), 0, 0,
                            MAKEROP4(SRCCOPY, 0x00AA0029)))
            << format.name;
        EXPECT_EQ(GetPixel(target.hdc(), 0, 0), held[0]) << format.name;
        EXPECT_EQ(GetPixel(target.hdc(), 1, 0), held[1]) << format.name;
        // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
        SetTextColor(target.hdc(), held[0]);
        // Chosen so that both pixels must change: the set bit turns held[0] into held[1], the
        // clear bit does the reverse.
        SetBkColor(target.hdc(), held[1]);
        ASSERT_TRUE(BitBlt(target.hdc(), 0, 0, 2, 1, mask.hdc(), 0, 0, SRCCOPY));
        EXPECT_EQ(GetPixel(target.hdc(), 0, 0), held[1]) << format.name << " from a set bit";
        EXPECT_EQ(GetPixel(target.hdc(), 1, 0), held[0]) << format.name << " from a clear bit";
        // Colour to monochrome: the source's background colour becomes 1.
        MonoCanvas bits(2, 1);
        // The target is now the source of the copy, so its DC supplies the background colour.
        // Pixel 1 holds held[0] by now and becomes 1.
        SetBkColor(target.hdc(), held[0]);
        ASSERT_TRUE(BitBlt(bits.hdc(), 0, 0, 2, 1, target.hdc(), 0, 0, SRCCOPY));
        EXPECT_FALSE(bits.bit(0, 0)) << format.name;
        EXPECT_TRUE(bits.bit(1, 0)) << format.name;
    }
}

// Raster operations work on the values a format stores: every bit of a 32-bit pixel, the
// indices of a colour table.
TEST(DibFormats, RasterOperationsComputeEveryBitOfTheValues) {
    TestDevice device;
    Canvas wide(1, 1, Layout::Argb32), source(1, 1, Layout::Argb32);
    // The top byte is neither 0 nor 0xFF, so the rows also show whether alpha is computed like the
    // rest: SRCINVERT gives 0x89 ^ 0x0F = 0x86 there.
    source.set(0, 0, 0x0F0F00FF);
    struct Row {
        DWORD rop;
        const char* name;
        uint32_t target, expected;
    } rows[] = {
        {DSTINVERT, "DSTINVERT", 0x89ABCDEF, 0x76543210},
        {BLACKNESS, "BLACKNESS", 0x89ABCDEF, 0x00000000},
        {WHITENESS, "WHITENESS", 0x00000000, 0xFFFFFFFF},
        {SRCINVERT, "SRCINVERT", 0x89ABCDEF, 0x86A4CD10},
        {SRCAND, "SRCAND", 0x89ABCDEF, 0x090B00EF},
        {SRCPAINT, "SRCPAINT", 0x80000000, 0x8F0F00FF},
        {NOTSRCCOPY, "NOTSRCCOPY", 0, 0xF0F0FF00},
    };
    for (const Row& row : rows) {
        wide.set(0, 0, row.target);
        ASSERT_TRUE(BitBlt(wide.hdc(), 0, 0, 1, 1, source.hdc(), 0, 0, row.rop)) << row.name;
        EXPECT_EQ(wide.at(0, 0), row.expected) << row.name;
    }
    const Format& indexed = formats()[3]; // 8 bits, five colours
    Dib palette(indexed, 1, 1);
    // Written directly because the table ends at index 4 and no colour would select 5. Inverting
    // gives 255 - 5 = 250, also beyond the table, so the operation must work on the raw index.
    palette.row(0)[0] = 5;
    ASSERT_TRUE(PatBlt(palette.hdc(), 0, 0, 1, 1, DSTINVERT));
    EXPECT_EQ(palette.row(0)[0], 250) << "DSTINVERT of index 5";
    const Format& masked = formats()[11]; // 10-10-10, two bits unused
    Dib tenBits(masked, 1, 1);
    // The masks cover 30 bits, and white drawn as a colour sets just those, giving 0x3F in the
    // last byte. WHITENESS works on the whole value and sets the two unused bits too.
    ASSERT_TRUE(PatBlt(tenBits.hdc(), 0, 0, 1, 1, WHITENESS));
    uint32_t value;
    std::memcpy(&value, tenBits.row(0), 4);
    EXPECT_EQ(value, 0xFFFFFFFFu);
}

TEST(DibFormats, TheColourTableCanBeReadAndChanged) {
    TestDevice device;
    Dib dib(formats()[1], 4, 1); // 2 bits: black, red, green, white
    Canvas screen(4, 1, Layout::Argb32);
    // Stores index 1, the entry replaced further down.
    SetPixel(dib.hdc(), 0, 0, red);
    // Larger than the bitmap's four entries, so asking for 8 shows that the count returned stops
    // at the end of the table: 4 from entry 0, 1 from entry 3, none from entry 4.
    RGBQUAD table[8]{};
    // An RGBQUAD lists blue first, so this is red 100, green 0, blue 200, which reads back as
    // RGB(100, 0, 200) and as 0xFF6400C8 in the 32-bit copy.
    RGBQUAD purple{200, 0, 100, 0};
    // The order of the rows matters: each successful read overwrites table from its start for the
    // row after it, and the pixel is read only once its entry has changed.
    Case cases[] = {
        {CALL(GetDIBColorTable(dib.hdc(), 0, 8, table)), 4},
        {CALL(table[1].rgbRed), 255},
        {CALL(GetDIBColorTable(dib.hdc(), 3, 8, table)), 1},
        {CALL(table[0].rgbGreen), 255},
        {CALL(GetDIBColorTable(dib.hdc(), 4, 1, table)), 0},
        {CALL(SetDIBColorTable(dib.hdc(), 1, 1, &purple)), 1},
        {CALL(GetPixel(dib.hdc(), 0, 0)), RGB(100, 0, 200)}, // the pixel keeps its index
        {CALL((BitBlt(screen.hdc(), 0, 0, 1, 1, dib.hdc(), 0, 0, SRCCOPY), screen.at(0, 0))),
         0xFF6400C8},
        {CALL(GetDIBColorTable(screen.hdc(), 0, 8, table)), 0}, // no colour table there
        {CALL(SetDIBColorTable(nullptr, 0, 1, &purple)), 0},
    };
    conformance::checkAll(cases);
}
