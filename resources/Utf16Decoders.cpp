/*
 * Turns UTF-16 of either byte order into characters and lines with the unit and line readers of
 * TextDecoder. The big-endian side searches with byte-swapped constants and swaps only what it
 * hands out. Surrogate halves come out of readChar one at a time.
 */
#include "resources/LineBuffer.h"
#include "resources/TextDecoder.h"

namespace {

constexpr DWORD readBufferSize = 4096;
constexpr WCHAR lineFeed = 0x000A;
constexpr WCHAR carriageReturn = 0x000D;

// 0x000A becomes 0x0A00; the cast drops the bits shifted above the low 16.
WCHAR swapBytes(WCHAR unit) {
    return WCHAR((unit << 8) | (unit >> 8));
}

} // namespace

Utf16LeDecoder::Utf16LeDecoder(HANDLE handle) : TextDecoder(handle, readBufferSize) {}

int Utf16LeDecoder::readChar() {
    int result = readUnit();
    while (result == carriageReturn) {
        result = readUnit();
    }
    return result;
}

int Utf16LeDecoder::readLine(LPWSTR* line, int, int) {
    return readWideLine(line, lineFeed, carriageReturn);
}

Utf16BeDecoder::Utf16BeDecoder(HANDLE handle) : TextDecoder(handle, readBufferSize) {}

int Utf16BeDecoder::readChar() {
    int result = readUnit();
    while (result == swapBytes(carriageReturn)) {
        result = readUnit();
    }
    // Negative results pass unswapped; as a WCHAR, readAtEnd would turn into 0xFFFF.
    return result < 0 ? result : swapBytes(WCHAR(result));
}

// The line is found on the units as they lie in the file, then turned to this machine's order.
int Utf16BeDecoder::readLine(LPWSTR* line, int, int) {
    int result = readWideLine(line, swapBytes(lineFeed), swapBytes(carriageReturn));
    for (LPWSTR unit = *line; unit != nullptr && *unit != 0; ++unit) {
        *unit = swapBytes(*unit);
    }
    return result;
}
