/*
 * Reads lines of code-page text and delivers them as UTF-16. readLine() gathers the bytes in
 * narrowLine, which is kept between calls and freed by the destructor, then converts them into the
 * caller's buffer. readChar() skips carriage returns, so CR LF arrives as LF alone.
 */
#include "resources/LineBuffer.h"
#include "resources/TextDecoder.h"

#include <winnls.h>

#include <cstring>

namespace {

constexpr DWORD readBufferSize = 4096;
constexpr int carriageReturn = 0x0D;

} // namespace

AnsiDecoder::AnsiDecoder(HANDLE handle) : TextDecoder(handle, readBufferSize) {}

AnsiDecoder::~AnsiDecoder() {
    freeLineBuffer(narrowLine);
}

int AnsiDecoder::readChar() {
    int result = readByte();
    while (result == carriageReturn) {
        result = readByte();
    }
    return result;
}

int AnsiDecoder::readLine(LPWSTR* line, int codePage, int) {
    int result = readNarrowLine(&narrowLine);
    if (result != readSucceeded) {
        return result;
    }
    size_t length = std::strlen(narrowLine);
    // One WCHAR per byte plus the terminator: five bytes reserve room for six.
    size_t bytes = (length + 1) * sizeof(WCHAR);
    if (!reserveLineBuffer(*line, bytes)) {
        return readAtEnd;
    }
    // MultiByteToWideChar rejects a zero length, so an empty line bypasses it. With an explicit
    // length it writes no terminator, hence the next statement.
    int produced = length == 0 ? 0
                               : MultiByteToWideChar(UINT(codePage), 0, narrowLine, int(length),
                                                     *line, int(length));
    (*line)[produced] = 0;
    lineBufferHeader(*line)->used = DWORD(bytes);
    return result;
}
