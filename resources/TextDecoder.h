// The decoders behind TextFileReader: one per encoding, each reading its file through one
// 4096-byte buffer and handing out lines as NUL-terminated UTF-16 in a LineBuffer.
#pragma once

#include <windows.h>

enum TextEncoding {
    encodingUnknown = 0,
    encodingAnsi = 1,
    encodingUtf16LittleEndian = 2,
    encodingUtf16BigEndian = 3,
    encodingUtf8 = 4,
};

// Results of the reads: a line or character, the end of the data, a failed ReadFile.
constexpr int readSucceeded = 0;
constexpr int readAtEnd = -1;
constexpr int readFailed = -2;

// The decoder of an empty file: it has no buffer and every read ends at once.
class TextDecoder {
public:
    TextDecoder(HANDLE handle, DWORD bufferSize);
    virtual ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // The next character or code point, readAtEnd or readFailed.
    virtual int readChar();
    // `line` is null or a LineBuffer from an earlier call; on readSucceeded it holds the line
    // without its line end. readAtEnd when no more data was read.
    virtual int readLine(LPWSTR* line, int codePage, int lineArgument);

    // False when the read buffer could not be allocated.
    bool ready() const { return bufferSize == 0 || buffer != nullptr; }

protected:
    // readSucceeded with unread bytes in the buffer, readAtEnd, or readFailed.
    int fill();
    int readByte();
    // The 8-bit line reader: a line ends at LF, and a CR ending a piece of it is dropped.
    int readNarrowLine(char** line);
    // The same on 16-bit units, compared as read; a lone byte at the end of the data is ignored.
    int readWideLine(LPWSTR* line, WCHAR lineFeed, WCHAR carriageReturn);
    int readUnit();

    HANDLE handle;
    DWORD bufferSize;
    BYTE* buffer = nullptr;
    DWORD position = 0; // next unread byte in the buffer
    DWORD filled = 0;   // bytes in the buffer
    bool atEnd = false; // a read returned 0 bytes
};

// 8-bit text in a Windows code page.
class AnsiDecoder : public TextDecoder {
public:
    explicit AnsiDecoder(HANDLE handle);
    ~AnsiDecoder() override;
    int readChar() override;
    int readLine(LPWSTR* line, int codePage, int lineArgument) override;

private:
    char* narrowLine = nullptr;
};

class Utf16LeDecoder : public TextDecoder {
public:
    explicit Utf16LeDecoder(HANDLE handle);
    int readChar() override;
    int readLine(LPWSTR* line, int codePage, int lineArgument) override;
};

class Utf16BeDecoder : public TextDecoder {
public:
    explicit Utf16BeDecoder(HANDLE handle);
    int readChar() override;
    int readLine(LPWSTR* line, int codePage, int lineArgument) override;
};

class Utf8Decoder : public TextDecoder {
public:
    explicit Utf8Decoder(HANDLE handle);
    ~Utf8Decoder() override;
    int readChar() override;
    int readLine(LPWSTR* line, int codePage, int lineArgument) override;

private:
    char* narrowLine = nullptr;
};
