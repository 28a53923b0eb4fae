#include "resources/LineBuffer.h"
#include "resources/TextDecoder.h"

#include <cstring>

namespace {

constexpr DWORD readBufferSize = 4096;
constexpr int carriageReturn = 0x0D;
constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t largestCodePoint = 0x10FFFF;
constexpr char32_t firstSupplementary = 0x10000;
constexpr int continuationBits = 6;
constexpr BYTE continuationMask = 0x3F;

// What a lead byte says: how many continuation bytes follow and its own bits of the code point.
// Bytes 0x80 to 0xBF count as leads of two-byte sequences; 0xF8 and above lead nothing.
struct LeadByte {
    int continuations;
    char32_t bits;
};

LeadByte classify(BYTE lead) {
    if (lead < 0x80) {
        return {0, lead};
    }
    if (lead <= 0xDF) {
        return {1, char32_t(lead & 0x1F)};
    }
    if (lead <= 0xEF) {
        return {2, char32_t(lead & 0x0F)};
    }
    if (lead <= 0xF7) {
        return {3, char32_t(lead & 0x07)};
    }
    return {-1, replacementCharacter};
}

// One sequence of the line at `bytes`, advancing past it. A sequence cut off by the end of the
// line decodes to U+FFFD and only its lead byte is consumed.
char32_t decodeSequence(const BYTE*& bytes) {
    LeadByte lead = classify(*bytes);
    if (lead.continuations < 0) {
        ++bytes;
        return replacementCharacter;
    }
    char32_t codePoint = lead.bits;
    for (int i = 1; i <= lead.continuations; ++i) {
        if (bytes[i] == 0) {
            ++bytes;
            return replacementCharacter;
        }
        codePoint = (codePoint << continuationBits) | (bytes[i] & continuationMask);
    }
    bytes += 1 + lead.continuations;
    return codePoint;
}

WCHAR* putCodePoint(WCHAR* target, char32_t codePoint) {
    if (codePoint < firstSupplementary) {
        *target++ = WCHAR(codePoint);
        return target;
    }
    codePoint = codePoint > largestCodePoint ? largestCodePoint : codePoint;
    *target++ = WCHAR((codePoint >> 10) + 0xD7C0);
    *target++ = WCHAR((codePoint & 0x3FF) | 0xDC00);
    return target;
}

} // namespace

Utf8Decoder::Utf8Decoder(HANDLE handle) : TextDecoder(handle, readBufferSize) {}

Utf8Decoder::~Utf8Decoder() {
    freeLineBuffer(narrowLine);
}

int Utf8Decoder::readChar() {
    int lead = readByte();
    while (lead == carriageReturn) {
        lead = readByte();
    }
    if (lead < 0) {
        return lead;
    }
    LeadByte classified = classify(BYTE(lead));
    char32_t codePoint = classified.bits;
    for (int i = 0; i < classified.continuations; ++i) {
        int next = readByte();
        while (next == carriageReturn) {
            next = readByte();
        }
        if (next < 0) {
            return next;
        }
        codePoint = (codePoint << continuationBits) | (BYTE(next) & continuationMask);
    }
    return int(codePoint);
}

// Every byte gives at most one UTF-16 unit (four bytes give two), so the line fits in as many
// units as it has bytes.
int Utf8Decoder::readLine(LPWSTR* line, int, int) {
    int result = readNarrowLine(&narrowLine);
    if (result != readSucceeded) {
        return result;
    }
    size_t bytes = (std::strlen(narrowLine) + 1) * sizeof(WCHAR);
    if (!reserveLineBuffer(*line, bytes)) {
        return readAtEnd;
    }
    const BYTE* source = reinterpret_cast<const BYTE*>(narrowLine);
    WCHAR* target = *line;
    while (*source != 0) {
        target = putCodePoint(target, decodeSequence(source));
    }
    *target = 0;
    lineBufferHeader(*line)->used = DWORD((target - *line + 1) * sizeof(WCHAR));
    return result;
}
