/*
 * Reads a file through one fixed buffer and cuts it into bytes, 16-bit units and lines for the
 * decoders derived from this class. The bytes from position up to filled are unread, and only fill
 * asks the file for more, once these are used up. The line readers append one piece per buffer
 * load to the caller's growing line, so a line may be longer than the buffer.
 */
#include "resources/TextDecoder.h"

#include "resources/LineBuffer.h"

#include <cstring>
#include <new>

namespace {

constexpr BYTE lineFeedByte = 0x0A;
constexpr BYTE carriageReturnByte = 0x0D;

// Appends `count` units to the line of `length` units, leaving room for the terminator.
template <typename Char>
bool appendPiece(Char*& line, size_t& length, const BYTE* piece, size_t count) {
    // Lengths count units but the reservation is in bytes: 10 UTF-16 units held and 5 added take
    // (10 + 5 + 1) * 2 = 32.
    if (!reserveLineBuffer(line, (length + count + 1) * sizeof(Char))) {
        return false;
    }
    std::memcpy(line + length, piece, count * sizeof(Char));
    length += count;
    return true;
}

// Units are compared as they lie in the file, so a big-endian line feed is 0x0A00 here.
WCHAR unitAt(const BYTE* bytes, DWORD index) {
    WCHAR unit;
    std::memcpy(&unit, bytes + index * sizeof(WCHAR), sizeof(unit));
    return unit;
}

template <typename Char>
int finishLine(Char* line, size_t length, int result) {
    line[length] = 0;
    // The used size is in bytes and includes the terminator, so a UTF-16 line of 3 units records
    // 8.
    lineBufferHeader(line)->used = DWORD((length + 1) * sizeof(Char));
    return result;
}

} // namespace

TextDecoder::TextDecoder(HANDLE handle, DWORD bufferSize) : handle(handle), bufferSize(bufferSize) {
    if (bufferSize > 0) {
        // A failed allocation leaves the pointer null, which ready() reports.
        buffer = new (std::nothrow) BYTE[bufferSize];
    }
}

// The handle is left open here: TextFileReader opened it and closes it.
TextDecoder::~TextDecoder() {
    delete[] buffer;
}

int TextDecoder::readChar() {
    return readAtEnd;
}

int TextDecoder::readLine(LPWSTR*, int, int) {
    return readAtEnd;
}

int TextDecoder::fill() {
    if (position < filled) {
        return readSucceeded;
    }
    if (atEnd || buffer == nullptr) {
        return readAtEnd;
    }
    DWORD read = 0;
    // On failure position and filled stay equal, so the next call tries the read again.
    if (!ReadFile(handle, buffer, bufferSize, &read, nullptr)) {
        return readFailed; // ends the data for this call only
    }
    position = 0;
    filled = read;
    atEnd = read == 0;
    return atEnd ? readAtEnd : readSucceeded;
}

int TextDecoder::readByte() {
    int result = fill();
    return result == readSucceeded ? buffer[position++] : result;
}

int TextDecoder::readUnit() {
    for (;;) {
        if (filled - position < sizeof(WCHAR)) {
            position = filled; // half a unit at the end of the data
        }
        int result = fill();
        if (result != readSucceeded) {
            return result;
        }
        // A load of a single byte goes round again, is dropped above, and fill then reads on.
        if (filled - position >= sizeof(WCHAR)) {
            WCHAR unit = unitAt(buffer + position, 0);
            position += sizeof(WCHAR);
            return unit;
        }
    }
}

int TextDecoder::readNarrowLine(char** line) {
    if (!reserveLineBuffer(*line, lineBufferStep)) {
        return readAtEnd;
    }
    size_t length = 0;
    int result = readAtEnd;
    while (fill() == readSucceeded) {
        result = readSucceeded;
        const BYTE* piece = buffer + position;
        DWORD available = filled - position;
        auto* lineFeed = static_cast<const BYTE*>(std::memchr(piece, lineFeedByte, available));
        DWORD pieceLength = lineFeed != nullptr ? DWORD(lineFeed - piece) : available;
        DWORD kept = pieceLength;
        // Tested on every piece, not only on the one before the line feed, because the buffer may
        // end between CR and LF. For "ab" with CR LF in one load, pieceLength is 3, kept is 2 and
        // position moves on by 4.
        if (kept > 0 && piece[kept - 1] == carriageReturnByte) {
            --kept;
        }
        if (!appendPiece(*line, length, piece, kept)) {
            return finishLine(*line, length, readAtEnd);
        }
        position += pieceLength + (lineFeed != nullptr ? 1 : 0);
        if (lineFeed != nullptr) {
            break;
        }
    }
    return finishLine(*line, length, result);
}

int TextDecoder::readWideLine(LPWSTR* line, WCHAR lineFeed, WCHAR carriageReturn) {
    if (!reserveLineBuffer(*line, lineBufferStep)) {
        return readAtEnd;
    }
    size_t length = 0;
    int result = readAtEnd;
    for (;;) {
        if (filled - position < sizeof(WCHAR)) {
            position = filled; // half a unit at the end of the data
        }
        if (fill() != readSucceeded) {
            break;
        }
        const BYTE* piece = buffer + position;
        DWORD available = (filled - position) / sizeof(WCHAR);
        if (available == 0) {
            continue;
        }
        // Set before the piece is examined, so an empty line still counts as a line.
        result = readSucceeded;
        DWORD pieceLength = 0;
        while (pieceLength < available && unitAt(piece, pieceLength) != lineFeed) {
            ++pieceLength;
        }
        bool foundLineFeed = pieceLength < available;
        DWORD kept = pieceLength;
        if (kept > 0 && unitAt(piece, kept - 1) == carriageReturn) {
            --kept;
        }
        if (!appendPiece(*line, length, piece, kept)) {
            // The part already gathered is given up: the caller gets an empty line with readAtEnd.
            return finishLine(*line, 0, readAtEnd);
        }
        position += (pieceLength + (foundLineFeed ? 1 : 0)) * sizeof(WCHAR);
        if (foundLineFeed) {
            break;
        }
    }
    return finishLine(*line, result == readSucceeded ? length : 0, result);
}
