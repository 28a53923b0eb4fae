// A bitmap: device-dependent (CreateBitmap, CreateCompatibleBitmap) or a DIB section whose
// memory the program reads and writes directly.
#pragma once

#include "Objects.h"
#include "PixelBuffer.h"

#include <memory>

namespace wince::gdi {

// Sides and pixel counts beyond these are refused before any memory is allocated.
constexpr int maximumBitmapSide = 16384;
constexpr long long maximumBitmapPixels = 64LL * 1024 * 1024;

class Bitmap final : public GdiObject {
public:
    // What a new bitmap's memory holds: zeros, or what it held, for a caller that writes every
    // byte of it at once.
    enum class Contents { Zeroed, ToBeOverwritten };

    // A bitmap, or null when the size is out of range or memory is short.
    // Formats that are not direct take their colour table or masks from `layout`.
    static std::unique_ptr<Bitmap> create(int width, int height, PixelFormat format,
                                          Contents contents = Contents::Zeroed,
                                          const ColorLayout& layout = {});
    // A DIB section: rows padded to 4 bytes, bottom-up unless topDown.
    static std::unique_ptr<Bitmap> createSection(int width, int height, PixelFormat format,
                                                 bool topDown, const ColorLayout& layout = {});
    ~Bitmap() override;

    const PixelBuffer& pixels() const { return pixels_; }
    const ColorLayout& layout() const { return layout_; }
    // The colour table of an indexed DIB section, which SetDIBColorTable changes.
    std::vector<COLORREF>& colorTable() { return layout_.colors; }
    PixelFormat format() const { return pixels_.format; }
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    bool isSection() const { return section_; }
    // Start of the pixel memory as the program sees it: the bottom row of a bottom-up section.
    void* memory() const { return memory_; }
    // Bytes per row as GetObject reports it: 2-byte units for device-dependent bitmaps.
    long reportedStride() const;
    // How the program described a DIB section, for GetObject's DIBSECTION.
    const BITMAPINFOHEADER& sectionHeader() const { return sectionHeader_; }
    const DWORD* sectionMasks() const { return sectionMasks_; }
    void setSectionDescription(const BITMAPINFOHEADER& header, const DWORD masks[3]);

    // The memory DC this bitmap is selected into, if any.
    HDC selectedInto() const { return selectedInto_; }
    void setSelectedInto(HDC hdc) { selectedInto_ = hdc; }

private:
    Bitmap(int width, int height, PixelFormat format, bool section, bool topDown, Contents contents,
           const ColorLayout& layout);
    ColorLayout layout_;
    PixelBuffer pixels_;
    uint8_t* memory_ = nullptr;
    bool section_;
    BITMAPINFOHEADER sectionHeader_{};
    DWORD sectionMasks_[3] = {0, 0, 0};
    HDC selectedInto_ = nullptr;
};

bool validBitmapSize(int width, int height);

} // namespace wince::gdi
