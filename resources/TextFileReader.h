// Reads a text file line by line in the encoding its byte-order mark names: UTF-8, UTF-16
// little- or big-endian, or, without a mark, 8-bit text in a Windows code page.
#pragma once

#include "resources/TextDecoder.h"

#include <windows.h>

#include <cstdint>

class TextFileReader {
public:
    TextFileReader() = default;
    ~TextFileReader() { close(); }
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // 0, or -2 when the file cannot be opened or its first bytes cannot be read. An open reader
    // is closed first.
    int open(LPCWSTR path);
    // `line` is null or a LineBuffer from an earlier call, which the caller frees with
    // freeLineBuffer. 0 with a line (possibly empty), -1 at the end of the data.
    int readLine(LPWSTR* line);
    int close();

    LPWSTR fileName = nullptr;
    int32_t mode = 0; // 0 closed, 1 open for reading
    int32_t encoding = encodingUnknown;
    HANDLE handle = INVALID_HANDLE_VALUE;
    TextDecoder* decoder = nullptr;
    int32_t codePage = 0; // CP_ACP
    int32_t lineArgument = 0;

private:
    int detectEncoding();
    TextDecoder* makeDecoder();
};
