// The list of installed codecs: one PNG codec, described once for decoding and once for
// encoding. The array, its strings and signature bytes share one task-memory block, so that
// the caller frees everything with one CoTaskMemFree.
#include "ImagingPrivate.h"

#include <cstring>
#include <string_view>

namespace wince::imaging {

namespace {

constexpr std::u16string_view codecName = u"PNG Codec";
constexpr std::u16string_view formatDescription = u"PNG";
constexpr std::u16string_view filenameExtension = u"*.PNG";
constexpr std::u16string_view mimeType = u"image/png";
constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr DWORD codecVersion = 1;

constexpr std::u16string_view strings[] = {codecName, formatDescription, filenameExtension,
                                           mimeType};

size_t blockSize() {
    size_t size = sizeof(ImageCodecInfo);
    for (auto text : strings) {
        size += (text.size() + 1) * sizeof(WCHAR);
    }
    return size + 2 * sizeof signature;
}

// Copies a string to the cursor and moves it on.
const WCHAR* place(uint8_t*& cursor, std::u16string_view text) {
    auto* target = reinterpret_cast<WCHAR*>(cursor);
    memcpy(target, text.data(), text.size() * sizeof(WCHAR));
    target[text.size()] = 0;
    cursor += (text.size() + 1) * sizeof(WCHAR);
    return target;
}

void describePngCodec(ImageCodecInfo& info, uint8_t* cursor, DWORD role) {
    info = ImageCodecInfo{};
    info.Clsid = CLSID_PngCodec;
    info.FormatID = ImageFormatPNG;
    info.CodecName = place(cursor, codecName);
    info.DllName = nullptr; // built in
    info.FormatDescription = place(cursor, formatDescription);
    info.FilenameExtension = place(cursor, filenameExtension);
    info.MimeType = place(cursor, mimeType);
    info.Flags = role | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
    info.Version = codecVersion;
    info.SigCount = 1;
    info.SigSize = sizeof signature;
    memcpy(cursor, signature, sizeof signature);
    info.SigPattern = cursor;
    memset(cursor + sizeof signature, 0xFF, sizeof signature);
    info.SigMask = cursor + sizeof signature;
}

} // namespace

HRESULT describeInstalledCodecs(DWORD role, UINT* count, ImageCodecInfo** codecs) {
    if (!count || !codecs) {
        return E_POINTER;
    }
    *count = 0;
    *codecs = nullptr;
    auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(blockSize()));
    if (!block) {
        return E_OUTOFMEMORY;
    }
    auto* info = reinterpret_cast<ImageCodecInfo*>(block);
    describePngCodec(*info, block + sizeof(ImageCodecInfo), role);
    *count = 1;
    *codecs = info;
    return S_OK;
}

} // namespace wince::imaging
