// Kernel services of coredll: time, critical sections, errors, memory, files and modules.
#pragma once

#include "windef.h"
#include "winerror.h"

#include <stdarg.h>

// C linkage leaves the names unmangled, so C and C++ units link to the same functions; it also
// means that none of them can be overloaded.
WINCE_EXTERN_C_BEGIN

// The process entry (libwince_main.a) calls the program's WinMain with Windows CE's arguments.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine,
                   int showCommand);

// Time and threads.
DWORD WINAPI GetTickCount(void);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI GetCurrentProcessId(void);
void WINAPI Sleep(DWORD milliseconds);

// Critical sections are re-entrant: the owning thread may enter again and must leave as often.
typedef struct _CRITICAL_SECTION {
    // Opaque to programs. A section must be initialised before the first enter, deleted only when
    // no thread holds it, and never copied or moved in between.
    void* implementation;
    DWORD ownerThread;
    DWORD recursionCount;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);

// Errors.
DWORD WINAPI GetLastError(void);
// The last error belongs to the calling thread, and later calls may overwrite it, so read it
// directly after the call that failed.
void WINAPI SetLastError(DWORD error);

// With this flag the buffer argument is really the address of an LPWSTR, cast to LPWSTR. The
// function stores the allocated text there and the caller frees it with LocalFree.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
// Leaves sequences such as %1 as they are. System messages may contain them, and without this flag
// they would be filled from arguments the caller did not pass.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
// The low byte of flags is a line width, not a set of flags.
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                            LPWSTR buffer, DWORD size, va_list* arguments);

// Local memory.
typedef HANDLE HLOCAL;
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success and the handle itself on failure, the reverse of LocalAlloc, where null
// means failure.
HLOCAL WINAPI LocalFree(HLOCAL memory);

// Files.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
// Compare with this before testing single bits: all of them are set, so a missing file would
// otherwise pass for a directory.
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
// Can also be the low half of a valid position in a large file; then only GetLastError tells
// whether the call failed.
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002

// CREATE_NEW fails if the file exists, and CREATE_ALWAYS empties it. OPEN_EXISTING fails if it is
// missing, and OPEN_ALWAYS creates it. TRUNCATE_EXISTING needs an existing file and write access.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Declared but not defined, so code can pass a pointer such as null but cannot create one from
// this header.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// Windows CE's find data: an object identifier and no short name.
typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The size is (high << 32) | low, widened to 64 bits first: high 1 and low 0 mean 4294967296
    // bytes.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    // The bare name without its directory; prepend the searched directory before opening the file.
    WCHAR cFileName[MAX_PATH];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;

// Failure is INVALID_HANDLE_VALUE, not null, unlike CreateMutexW, which returns null.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flagsAndAttributes,
                          HANDLE templateFile);
// At the end of a file the call succeeds with bytesRead set to 0, so a read loop has to check
// both.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Cuts or extends the file at the current position, so SetFilePointer comes first.
BOOL WINAPI SetEndOfFile(HANDLE file);
BOOL WINAPI FlushFileBuffers(HANDLE file);
BOOL WINAPI CloseHandle(HANDLE object);

DWORD WINAPI GetFileAttributesW(LPCWSTR path);
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL WINAPI RemoveDirectoryW(LPCWSTR path);
BOOL WINAPI CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
BOOL WINAPI MoveFileW(LPCWSTR existing, LPCWSTR target);
BOOL WINAPI DeleteFileW(LPCWSTR path);
// Windows CE: replaces the destination by the source in one step and removes the source.
BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source);

// The first match is already in data when this returns, so handle it before calling FindNextFileW.
// The search ends with FindClose, not CloseHandle.
HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL WINAPI FindClose(HANDLE search);

// Synchronisation. A named mutex is shared by every process of the device.
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
// The previous owner ended without releasing the mutex. The waiter does own it now and must
// release it, but the data it protects may be half changed.
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// If the name exists, the call still succeeds with a handle to the existing mutex and ignores
// initialOwner; GetLastError then gives ERROR_ALREADY_EXISTS.
HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
BOOL WINAPI ReleaseMutex(HANDLE mutex);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Modules.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
HMODULE WINAPI GetModuleHandleW(LPCWSTR name);
HMODULE WINAPI LoadLibraryW(LPCWSTR name);
// Takes a wide name, so a narrow string literal does not compile here. Cast the result to the
// function's real type before calling it; it is invalid once the module is unloaded.
FARPROC WINAPI GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);

WINCE_EXTERN_C_END

#define CreateFile CreateFileW
#define GetFileAttributes GetFileAttributesW
#define CreateDirectory CreateDirectoryW
#define CreateMutex CreateMutexW
#define RemoveDirectory RemoveDirectoryW
#define CopyFile CopyFileW
#define MoveFile MoveFileW
#define DeleteFile DeleteFileW
#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define GetModuleFileName GetModuleFileNameW
#define GetModuleHandle GetModuleHandleW
#define LoadLibrary LoadLibraryW
#define GetProcAddress GetProcAddressW
#define FormatMessage FormatMessageW
