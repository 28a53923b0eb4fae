// GDI: device contexts, bitmaps, brushes, fonts, regions and raster operations.
#pragma once

#include "windef.h"

// Gives 0x00BBGGRR: RGB(0x11, 0x22, 0x33) is 0x00332211. The BYTE casts keep only the low 8 bits,
// so 256 becomes 0.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
// Cannot collide with a result of RGB, whose top byte is zero; GetPixel returns it on failure.
#define CLR_INVALID 0xFFFFFFFF

// Raster operations.
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 of a raster operation are its truth table, with source 0xCC, destination 0xAA and
// pattern 0xF0. Here 0xCC | 0xAA = 0xEE: source or destination.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
// 0xCC & ~0xAA = 0x44: the source is kept where the destination is clear.
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
// 0xF0 | 0x33 | 0xAA = 0xFB: pattern, inverted source or destination, so both a source and a brush
// take part.
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Moves the truth table of back into the top byte beside fore. MAKEROP4(SRCCOPY, SRCAND) is
// 0x88CC0020: MaskBlt copies where the mask is 1 and applies AND where it is 0.
#define MAKEROP4(fore, back) ((DWORD)((((back) << 8) & 0xFF000000) | (fore)))

// Object types.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
// These are indexes for GetStockObject, not handles. Stock objects belong to the system and need
// no DeleteObject.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
// The resolution is in pixels, whereas HORZSIZE and VERTSIZE are in millimetres.
#define HORZRES 8
#define VERTRES 10
// Bits per plane; the full colour depth is this multiplied by PLANES.
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define SHADEBLENDCAPS 120

#define DT_RASDISPLAY 1
#define CC_NONE 0
#define LC_NONE 0
#define PC_NONE 0
#define TC_RA_ABLE 0x00002000
// The RC_ values are bits to test in the result for RASTERCAPS, as the SB_ values are for
// SHADEBLENDCAPS; they are not indexes themselves.
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000
#define SB_CONST_ALPHA 0x00000001
#define SB_PIXEL_ALPHA 0x00000002
#define SB_PREMULT_ALPHA 0x00000004

// Brush and pen styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define PS_SOLID 0
#define PS_NULL 5

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    // Only x is the width; y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// Background modes.
#define TRANSPARENT 1
// Fills the background of text with the colour from SetBkColor, while TRANSPARENT leaves what was
// there.
#define OPAQUE 2

// Bitmaps.
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    // Points to the pixels only for a DIB section; for other bitmaps GetObject gives null here.
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

// Blue comes first in memory, the reverse of COLORREF, so copying one to the other as a DWORD
// swaps red and blue.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    // Must be set to sizeof(BITMAPINFOHEADER), which is 40, before the header is used.
    DWORD biSize;
    LONG biWidth;
    // Positive means that the bottom row is stored first, negative that the top row is. Take the
    // absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // Rows are padded to four bytes: ((width * bits + 31) / 32) * 4. Five pixels at 24 bits take
    // 16 bytes, not 15. Zero is allowed for BI_RGB.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// For BI_BITFIELDS the three colour masks follow the header in bmiColors.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Only a placeholder for the first entry. With three masks the block needs 40 + 12 = 52 bytes,
    // while sizeof(BITMAPINFO) is 44, so allocate the space explicitly.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

// What GetObject gives for a DIB section when asked for this much.
typedef struct tagDIBSECTION {
    // Stands first so that the start of the result reads the same as a plain BITMAP. The size
    // returned by GetObject tells which of the two was filled in.
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

// Alpha blending.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    // Applies to the whole source: 255 leaves it as it is and 0 makes it invisible.
    BYTE SourceConstantAlpha;
    // With AC_SRC_ALPHA the source must be 32-bit with colours already multiplied by alpha: a red
    // of 200 at alpha 128 is stored as 200 * 128 / 255, about 100.
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

// Fonts.
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1

#define OUT_DEFAULT_PRECIS 0
#define OUT_RASTER_PRECIS 6
#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
// The family occupies the high four bits and the pitch the lowest two, so they combine with |:
// FF_SWISS | VARIABLE_PITCH is 0x22.
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

typedef struct tagLOGFONTW {
    // Negative asks for a character height, positive for a cell height including internal leading.
    // Twelve points at 96 pixels per inch is -(12 * 96 / 72) = -16.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, so 900 is a quarter turn.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Holds at most 31 characters and the terminating null.
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;

// Regions.
#define ERROR 0
// An empty region is a successful result; only ERROR, which is 0, reports failure.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

// Modes for CombineRgn: RGN_DIFF keeps the part of a that is outside b, so the order of operands
// matters, and RGN_COPY uses a alone.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define RDH_RECTANGLES 1

typedef struct _RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;

typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    // The rectangles follow here as RECTs of 16 bytes each. Three of them need 32 + 3 * 16 = 80
    // bytes, so call GetRegionData with null data first to learn the size.
    char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

WINCE_EXTERN_C_BEGIN

// Device contexts and objects.
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
// Returns the object that was selected before. Keep it and select it again before deleting the new
// object or the device context, as an object still selected must not be deleted.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
DWORD WINAPI GetObjectType(HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
int WINAPI GetDeviceCaps(HDC hdc, int index);

// Bitmaps.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
// A new memory device context holds a 1 by 1 monochrome bitmap, so a bitmap must be selected into
// it before drawing.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits);
// The memory returned through bits belongs to the bitmap when section is null, and becomes invalid
// with DeleteObject.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);

// DIBs.
UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
// Works on the DIB section currently selected into hdc, so select the bitmap first.
UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sourceX,
                             int sourceY, UINT firstLine, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage);
int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop);

// Raster operations.
BOOL WINAPI BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
BOOL WINAPI StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
BOOL WINAPI AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
BOOL WINAPI MaskBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, HBITMAP mask, int maskX, int maskY, DWORD rop4);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);

// Brushes and colours.
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// Returns the previous colour, which lets the caller restore it afterwards.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);

// Fonts and text.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
// The length counts WCHAR units, not bytes.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size);
// Puts a font file into the font table at once; the number of fonts added, or 0 (see
// GetLastError).
int WINAPI AddFontResourceW(LPCWSTR fileName);

// Regions.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// The target must be an existing region, whose contents are replaced; it may be the same as a or
// b.
int WINAPI CombineRgn(HRGN target, HRGN a, HRGN b, int mode);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);

WINCE_EXTERN_C_END

#define GetObject GetObjectW
#define CreateFontIndirect CreateFontIndirectW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define AddFontResource AddFontResourceW
