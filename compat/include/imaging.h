// The Imaging component of Windows Mobile (imaging.dll): image files decoded and encoded through
// COM. compat's imaging.dll, an in-process server over WIC, serves these interfaces to a program
// built for desktop Windows.
#pragma once

#include <objbase.h>
#include <windows.h>

// Results of the Imaging component: facility 0x87B.
#define IMGERR_OBJECTBUSY ((HRESULT)0x887B0001L)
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

// Declared everywhere, defined where <initguid.h> came first.
DEFINE_GUID(CLSID_ImagingFactory, 0x327abda8, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e,
            0xf3, 0x2e);
DEFINE_GUID(IID_IImagingFactory, 0x327abda7, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e,
            0xf3, 0x2e);
DEFINE_GUID(IID_IImage, 0x327abda9, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
DEFINE_GUID(IID_IBitmapImage, 0x327abdaa, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(IID_IImageEncoder, 0x327abdac, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(IID_IImageSink, 0x327abdae, 0x072b, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatPNG, 0xb96b3caf, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);

// A pixel format: its index in bits 0 to 7, its bits per pixel in bits 8 to 15, its kind above.
typedef DWORD PixelFormatID;
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormat16bppRGB555 0x00021005
#define PixelFormat16bppRGB565 0x00021006
#define PixelFormat24bppRGB 0x00021808
#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
#define PixelFormat32bppPARGB 0x000E200B
#define GetPixelFormatSize(format) (((format) >> 8) & 0xFF)

typedef DWORD ARGB;

typedef enum InterpolationHint {
    InterpolationHintDefault,
    InterpolationHintNearestNeighbor,
    InterpolationHintBilinear,
    InterpolationHintAveraging,
    InterpolationHintBicubic
} InterpolationHint;

typedef enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004
} ImageLockMode;

typedef enum BufferDisposalFlag {
    BufferDisposalFlagNone,
    BufferDisposalFlagGlobalFree,
    BufferDisposalFlagCoTaskMemFree,
    BufferDisposalFlagUnmapView
} BufferDisposalFlag;

typedef enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsColorSpaceRGB = 0x0010
} ImageFlags;

typedef enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000
} ImageCodecFlags;

typedef struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
} ImageInfo;

typedef struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    PixelFormatID PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
} BitmapData;

typedef struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];
} ColorPalette;

typedef struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
} ImageCodecInfo;

#ifdef __cplusplus

struct IImageDecoder;

// The desktop's way of declaring COM interfaces, which clang-format does not read.
// clang-format off

#undef INTERFACE
#define INTERFACE IImageSink
DECLARE_INTERFACE_(IImageSink, IUnknown) {
    STDMETHOD(BeginSink)(THIS_ ImageInfo* imageInfo, RECT* subarea) PURE;
    STDMETHOD(EndSink)(THIS_ HRESULT statusCode) PURE;
    STDMETHOD(SetPalette)(THIS_ const ColorPalette* palette) PURE;
    STDMETHOD(GetPixelDataBuffer)(THIS_ const RECT* rect, PixelFormatID pixelFormat,
                                  BOOL lastPass, BitmapData* bitmapData) PURE;
    STDMETHOD(ReleasePixelDataBuffer)(THIS_ const BitmapData* bitmapData) PURE;
    STDMETHOD(PushPixelData)(THIS_ const RECT* rect, const BitmapData* bitmapData,
                             BOOL lastPass) PURE;
    STDMETHOD(PushRawData)(THIS_ const void* buffer, UINT bufsize) PURE;
};

#undef INTERFACE
#define INTERFACE IImage
DECLARE_INTERFACE_(IImage, IUnknown) {
    STDMETHOD(GetPhysicalDimension)(THIS_ SIZE* size) PURE;
    STDMETHOD(GetImageInfo)(THIS_ ImageInfo* imageInfo) PURE;
    STDMETHOD(SetImageFlags)(THIS_ UINT flags) PURE;
    STDMETHOD(Draw)(THIS_ HDC hdc, const RECT* dstRect, const RECT* srcRect) PURE;
    STDMETHOD(PushIntoSink)(THIS_ IImageSink* sink) PURE;
    STDMETHOD(GetThumbnail)(THIS_ UINT thumbWidth, UINT thumbHeight, IImage** thumbImage) PURE;
};

#undef INTERFACE
#define INTERFACE IBitmapImage
DECLARE_INTERFACE_(IBitmapImage, IUnknown) {
    STDMETHOD(GetSize)(THIS_ SIZE* size) PURE;
    STDMETHOD(GetPixelFormatID)(THIS_ PixelFormatID* pixelFormat) PURE;
    STDMETHOD(LockBits)(THIS_ const RECT* rect, UINT flags, PixelFormatID pixelFormat,
                        BitmapData* lockedBitmapData) PURE;
    STDMETHOD(UnlockBits)(THIS_ const BitmapData* lockedBitmapData) PURE;
    STDMETHOD(GetPalette)(THIS_ ColorPalette** palette) PURE;
    STDMETHOD(SetPalette)(THIS_ const ColorPalette* palette) PURE;
};

#undef INTERFACE
#define INTERFACE IImageEncoder
DECLARE_INTERFACE_(IImageEncoder, IUnknown) {
    STDMETHOD(InitEncoder)(THIS_ IStream* stream) PURE;
    STDMETHOD(TerminateEncoder)(THIS) PURE;
    STDMETHOD(GetEncodeSink)(THIS_ IImageSink** sink) PURE;
};

#undef INTERFACE
#define INTERFACE IImagingFactory
DECLARE_INTERFACE_(IImagingFactory, IUnknown) {
    STDMETHOD(CreateImageFromStream)(THIS_ IStream* stream, IImage** image) PURE;
    STDMETHOD(CreateImageFromFile)(THIS_ const WCHAR* filename, IImage** image) PURE;
    STDMETHOD(CreateImageFromBuffer)(THIS_ const void* buffer, UINT size,
                                     BufferDisposalFlag disposalFlag, IImage** image) PURE;
    STDMETHOD(CreateNewBitmap)(THIS_ UINT width, UINT height, PixelFormatID pixelFormat,
                               IBitmapImage** bitmap) PURE;
    STDMETHOD(CreateBitmapFromImage)(THIS_ IImage* image, UINT width, UINT height,
                                     PixelFormatID pixelFormat, InterpolationHint hints,
                                     IBitmapImage** bitmap) PURE;
    STDMETHOD(CreateBitmapFromBuffer)(THIS_ BitmapData* bitmapData, IBitmapImage** bitmap) PURE;
    STDMETHOD(CreateImageDecoder)(THIS_ IStream* stream, DWORD flags,
                                  IImageDecoder** decoder) PURE;
    STDMETHOD(CreateImageEncoderToStream)(THIS_ const CLSID* clsid, IStream* stream,
                                          IImageEncoder** encoder) PURE;
    STDMETHOD(CreateImageEncoderToFile)(THIS_ const CLSID* clsid, const WCHAR* filename,
                                        IImageEncoder** encoder) PURE;
    STDMETHOD(GetInstalledDecoders)(THIS_ UINT* numDecoders, ImageCodecInfo** decoders) PURE;
    STDMETHOD(GetInstalledEncoders)(THIS_ UINT* numEncoders, ImageCodecInfo** encoders) PURE;
};
#undef INTERFACE

    // clang-format on

#endif // __cplusplus
