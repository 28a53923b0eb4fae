#include "resources/TextFileReader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The marks, each ended by a 0 byte.
struct ByteOrderMark {
    BYTE bytes[4];
    TextEncoding encoding;
};
constexpr ByteOrderMark byteOrderMarks[] = {
    {{0xEF, 0xBB, 0xBF, 0}, encodingUtf8},
    {{0xFF, 0xFE, 0, 0}, encodingUtf16LittleEndian},
    {{0xFE, 0xFF, 0, 0}, encodingUtf16BigEndian},
};

constexpr int gotByte = 1;
constexpr int noByte = 0;

// gotByte, noByte at the end of the file, or readFailed.
int readOneByte(HANDLE handle, BYTE& byte) {
    DWORD read = 0;
    if (!ReadFile(handle, &byte, 1, &read, nullptr)) {
        return readFailed;
    }
    return read == 1 ? gotByte : noByte;
}

// gotByte when the rest of the mark follows, noByte when it does not.
int matchRest(HANDLE handle, const ByteOrderMark& mark) {
    for (int i = 1; mark.bytes[i] != 0; ++i) {
        BYTE byte = 0;
        int result = readOneByte(handle, byte);
        if (result != gotByte) {
            return result;
        }
        if (byte != mark.bytes[i]) {
            return noByte;
        }
    }
    return gotByte;
}

LPWSTR copyOf(LPCWSTR text) {
    size_t bytes = (std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<LPWSTR>(std::malloc(bytes));
    if (copy != nullptr) {
        std::memcpy(copy, text, bytes);
    }
    return copy;
}

} // namespace

int TextFileReader::open(LPCWSTR path) {
    close();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return readFailed;
    }
    fileName = copyOf(path);
    mode = 1;
    encoding = encodingUnknown;
    handle = file;
    if (detectEncoding() == readFailed) {
        return readFailed; // stays open without a decoder until close
    }
    decoder = makeDecoder();
    if (decoder != nullptr && !decoder->ready()) {
        delete decoder; // its read buffer could not be allocated
        decoder = nullptr;
    }
    return readSucceeded;
}

// Reads the mark, if any. Leaves `encoding` unknown for an empty file; without a mark, rewinds
// to the first byte for 8-bit text.
int TextFileReader::detectEncoding() {
    BYTE first = 0;
    int result = readOneByte(handle, first);
    if (result != gotByte) {
        return result == noByte ? readSucceeded : readFailed;
    }
    for (const ByteOrderMark& mark : byteOrderMarks) {
        result = mark.bytes[0] == first ? matchRest(handle, mark) : noByte;
        if (result == readFailed) {
            return readFailed;
        }
        if (result == gotByte) {
            encoding = mark.encoding;
            return readSucceeded;
        }
    }
    SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    encoding = encodingAnsi;
    return readSucceeded;
}

TextDecoder* TextFileReader::makeDecoder() {
    switch (encoding) {
    case encodingUnknown:
        return new (std::nothrow) TextDecoder(handle, 0);
    case encodingUtf8:
        return new (std::nothrow) Utf8Decoder(handle);
    case encodingUtf16LittleEndian:
        return new (std::nothrow) Utf16LeDecoder(handle);
    case encodingUtf16BigEndian:
        return new (std::nothrow) Utf16BeDecoder(handle);
    default:
        return new (std::nothrow) AnsiDecoder(handle);
    }
}

int TextFileReader::readLine(LPWSTR* line) {
    return decoder == nullptr ? readAtEnd : decoder->readLine(line, codePage, lineArgument);
}

int TextFileReader::close() {
    if (handle == INVALID_HANDLE_VALUE) {
        return 0;
    }
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    mode = 0;
    delete decoder;
    decoder = nullptr;
    std::free(fileName);
    fileName = nullptr;
    return 0;
}
