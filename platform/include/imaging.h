// The Imaging component of Windows Mobile: decoding and encoding image files through COM.
#pragma once

#include <objbase.h>

// Imaging result codes (facility 0x87B).
#define IMGERR_OBJECTBUSY ((HRESULT)0x887B0001L)
// The cast matters: HRESULT is a signed 32-bit LONG, so 0x887B0002 turns negative and counts as a
// failure. Without it the literal is positive where long has 64 bits, and it would never equal a
// returned HRESULT.
#define IMGERR_NOPALETTE ((HRESULT)0x887B0002L)
#define IMGERR_BADLOCK ((HRESULT)0x887B0003L)
#define IMGERR_BADUNLOCK ((HRESULT)0x887B0004L)
#define IMGERR_NOCONVERSION ((HRESULT)0x887B0005L)
#define IMGERR_CODECNOTFOUND ((HRESULT)0x887B0006L)
#define IMGERR_NOFRAME ((HRESULT)0x887B0007L)
#define IMGERR_ABORT ((HRESULT)0x887B0008L)
#define IMGERR_FAILLOADCODEC ((HRESULT)0x887B0009L)
#define IMGERR_PROPERTYNOTFOUND ((HRESULT)0x887B000AL)
#define IMGERR_PROPERTYNOTSUPPORTED ((HRESULT)0x887B000BL)

// CoCreateInstance takes this as clsid and IID_IImagingFactory as iid. The two differ only in the
// last digit of the first field, 8 against 7, so a swap is easy to overlook.
DEFINE_GUID(CLSID_ImagingFactory, 0x327ABDA8, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E,
            0xF3, 0x2E);
DEFINE_GUID(IID_IImagingFactory, 0x327ABDA7, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E,
            0xF3, 0x2E);
DEFINE_GUID(IID_IImage, 0x327ABDA9, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E);
DEFINE_GUID(IID_IBitmapImage, 0x327ABDAA, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3,
            0x2E);
DEFINE_GUID(IID_IImageEncoder, 0x327ABDAC, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3,
            0x2E);
DEFINE_GUID(IID_IImageSink, 0x327ABDAE, 0x072B, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3,
            0x2E);
// Names a file format, not a class: it is compared with ImageCodecInfo::FormatID, and the matching
// entry's Clsid is what the encoder calls of the factory take.
DEFINE_GUID(ImageFormatPNG, 0xB96B3CAF, 0x0728, 0x11D3, 0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3,
            0x2E);

// Pixel formats: bits 8 to 15 hold the bits per pixel.
typedef DWORD PixelFormatID;
// The bits from 16 up are flags and can be tested singly; the lowest byte is an index that tells
// formats of equal size apart.
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormat16bppRGB555 0x00021005
// Same flags and size as RGB555; only the low byte, 6 against 5, separates them, so compare the
// whole value and not the bit count.
#define PixelFormat16bppRGB565 0x00021006
#define PixelFormat24bppRGB 0x00021808
#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
// 0x000E0000 is PAlpha, Alpha and GDI together: colour values are already multiplied by alpha,
// unlike those of PixelFormat32bppARGB, which lacks the PAlpha bit.
#define PixelFormat32bppPARGB 0x000E200B
// For PixelFormat24bppRGB, 0x00021808 >> 8 is 0x218, and the mask leaves 0x18, which is 24 bits.
#define GetPixelFormatSize(format) (((format) >> 8) & 0xFF)

// Alpha is in the top byte, then red, green and blue. COLORREF keeps red in the lowest byte, so
// the two cannot be assigned to each other without swapping red and blue.
typedef DWORD ARGB;

enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4
};

// These are bits: reading and writing in one lock is 0x0001 | 0x0002 = 0x0003.
enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    // With this bit the caller fills in Scan0 and Stride of the BitmapData before LockBits, and
    // the pixels travel through that buffer.
    ImageLockModeUserInputBuf = 0x0004
};

// Tells CreateImageFromBuffer how the buffer is released once the image is done with it. The
// values are alternatives, not bits: 3 is UnmapView, not GlobalFree with CoTaskMemFree. With None
// the caller keeps ownership and must keep the buffer alive as long as the image.
enum BufferDisposalFlag {
    BufferDisposalFlagNone = 0,
    BufferDisposalFlagGlobalFree = 1,
    BufferDisposalFlagCoTaskMemFree = 2,
    BufferDisposalFlagUnmapView = 3
};

enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsColorSpaceRGB = 0x0010
};

enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000
};

struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

// Describes a block of pixels: row y starts at Scan0 + y * Stride, counted in bytes. The structure
// filled by LockBits goes back unchanged to UnlockBits, and Scan0 must not be used after that.
struct BitmapData {
    UINT Width;
    UINT Height;
    // Signed, because a negative stride describes rows stored bottom-up. Do not derive it from
    // Width, since rows may carry padding.
    INT Stride;
    PixelFormatID PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

struct ColorPalette {
    UINT Flags;
    UINT Count;
    // The array runs on past the structure for Count entries. A palette of 256 colours needs 8 +
    // 256 * 4 = 1032 bytes, while sizeof gives only 12.
    ARGB Entries[1];
};

// The factory returns an array of these in task memory, which the caller releases with
// CoTaskMemFree. Copy out what is needed, such as Clsid, before freeing it.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    // SigPattern and SigMask each hold SigCount * SigSize bytes, one signature after another: 2
    // signatures of 8 bytes make 16 in each. A file fits a signature when its leading bytes,
    // masked, equal the pattern.
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// Incomplete types suffice here because only pointers to them are passed; calling their methods
// needs the full definitions.
struct IStream;
struct IImageDecoder;

// Receives pixels from an image: BeginSink opens the transfer, data follows, and EndSink closes it
// with the final status. As in every COM interface, the order of the methods is the binary layout,
// so they must not be moved or have others inserted between them.
struct IImageSink : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE BeginSink(ImageInfo* info, RECT* subarea) = 0;
    virtual HRESULT STDMETHODCALLTYPE EndSink(HRESULT status) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPalette(const ColorPalette* palette) = 0;
    // The sink lends the buffer. The caller fills it and returns the same BitmapData through
    // ReleasePixelDataBuffer; with PushPixelData the pixels stay in the caller's own memory
    // instead.
    virtual HRESULT STDMETHODCALLTYPE GetPixelDataBuffer(const RECT* rect, PixelFormatID format,
                                                         BOOL lastPass, BitmapData* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleasePixelDataBuffer(const BitmapData* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE PushPixelData(const RECT* rect, const BitmapData* data,
                                                    BOOL lastPass) = 0;
    virtual HRESULT STDMETHODCALLTYPE PushRawData(const void* buffer, UINT size) = 0;
};

struct IImage : public IUnknown {
    // Measured in units of 0.01 mm, not in pixels; GetImageInfo gives the pixel size.
    virtual HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageFlags(UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT* destRect,
                                           const RECT* sourceRect) = 0;
    // Pushes the image's data into the sink by calling its methods. Given the sink of an encoder,
    // this is how an image is saved.
    virtual HRESULT STDMETHODCALLTYPE PushIntoSink(IImageSink* sink) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
};

struct IBitmapImage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSize(SIZE* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPixelFormatID(PixelFormatID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockBits(const RECT* rect, UINT flags, PixelFormatID format,
                                               BitmapData* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockBits(const BitmapData* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPalette(ColorPalette** palette) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPalette(const ColorPalette* palette) = 0;
};

// Saving runs in this order: create the encoder through the factory, call GetEncodeSink, push the
// image into the sink, release the sink, then TerminateEncoder, which completes the output. Only
// then should the encoder itself be released.
struct IImageEncoder : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE InitEncoder(IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE TerminateEncoder() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEncodeSink(IImageSink** sink) = 0;
};

struct IImagingFactory : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream* stream, IImage** image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* fileName,
                                                          IImage** image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(const void* buffer, UINT size,
                                                            BufferDisposalFlag disposal,
                                                            IImage** image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNewBitmap(UINT width, UINT height, PixelFormatID format,
                                                      IBitmapImage** bitmap) = 0;
    // The hint decides how pixels are computed when width and height differ from those of the
    // image.
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromImage(IImage* image, UINT width, UINT height,
                                                            PixelFormatID format,
                                                            InterpolationHint hint,
                                                            IBitmapImage** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateBitmapFromBuffer(BitmapData* data,
                                                             IBitmapImage** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageDecoder(IStream* stream, DWORD flags,
                                                         IImageDecoder** decoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageEncoderToStream(const CLSID* clsid,
                                                                 IStream* stream,
                                                                 IImageEncoder** encoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageEncoderToFile(const CLSID* clsid,
                                                               const WCHAR* fileName,
                                                               IImageEncoder** encoder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstalledDecoders(UINT* count,
                                                           ImageCodecInfo** decoders) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInstalledEncoders(UINT* count,
                                                           ImageCodecInfo** encoders) = 0;
};
