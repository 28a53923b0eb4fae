// Base types of the Windows CE API as the simulated device provides them.
//
// The device is a 32-bit platform: LONG and DWORD are 32 bits wide, WCHAR is a UTF-16 unit.
// Values that carry pointers (WPARAM, LPARAM, LRESULT, LONG_PTR) are pointer-sized.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define APIENTRY
#define CALLBACK
#define WINAPIV
#define STDMETHODCALLTYPE
#define FAR
#define NEAR
#define CONST const
#define VOID void

#ifdef __cplusplus
#define WINCE_EXTERN_C_BEGIN extern "C" {
#define WINCE_EXTERN_C_END }
#else
#define WINCE_EXTERN_C_BEGIN
#define WINCE_EXTERN_C_END
#endif

#ifndef UNICODE
#define UNICODE
#endif

// A compiler for Windows CE names the platform and its version (5.02, Windows Mobile 6) on its
// command line; programs tell CE from desktop Windows by these.
#ifndef UNDER_CE
#define UNDER_CE 0x502
#endif
#ifndef _WIN32_WCE
#define _WIN32_WCE 0x502
#endif

// Any nonzero value means success, so test against FALSE or zero and not for equality with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef char CHAR;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int16_t SHORT;
// Built on uint32_t and not on unsigned long, which has 64 bits on some platforms and would change
// the layout of every structure using it.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef float FLOAT;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef size_t SIZE_T;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;

// A type of its own, distinct from wchar_t, so L"" literals and the wcs functions do not fit; use
// TEXT for literals.
typedef char16_t WCHAR;
typedef WCHAR TCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPTSTR;
typedef const WCHAR* LPCTSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef int* LPINT;

// Pasting with ## keeps the argument from being expanded, so it must be a literal: TEXT(NAME)
// turns into the identifier uNAME.
#define TEXT(quote) u##quote
#define _T(quote) u##quote

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#ifdef __cplusplus
#define NULL nullptr
#else
#define NULL ((void*)0)
#endif
#endif

// Includes the terminating null, leaving 259 characters for the path.
#define MAX_PATH 260

// The result is unsigned: for packed coordinates, cast it to SHORT, or -1 reads as 65535.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// The shift binds tighter than the |, so b lands in the high byte: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// Passing through DWORD prevents sign extension where LPARAM has 64 bits: MAKELPARAM(0, 0x8000)
// stays 0x80000000 instead of filling the upper half with ones.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))

// Handles are distinct pointer types so that the compiler tells them apart.
#define DECLARE_HANDLE(name)                                                                       \
    struct name##__ {                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    typedef struct name##__* name

typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Being void*, it accepts a bitmap, brush or font handle without a cast, and the compiler cannot
// catch a wrong kind. Going back to a specific handle type needs a cast in C++.
typedef void* HGDIOBJ;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;

// The right and bottom edges lie outside: left 10 and right 30 make a width of 20, covering
// columns 10 to 29.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// Counts 100-nanosecond steps since 1601. Join the halves into a ULONGLONG for arithmetic rather
// than casting the pointer, as the structure is only aligned for 32 bits.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(WINAPI* FARPROC)();

// Carries a 16-bit number in a string pointer: 101 becomes the address 101. IS_INTRESOURCE
// recognises it by its zero upper bits and has to be asked before such a pointer is read as text.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
