// The heap block in which lines are handed out: a 12-byte header, then the characters. Callers
// hold the pointer to the characters and pass it back on the next read, so reading many lines
// reuses one allocation.
#pragma once

#include <windows.h>

#include <cstddef>

struct LineBufferHeader {
    DWORD tag;      // lineBufferTag; written, never read back
    DWORD capacity; // bytes of the character area, a multiple of lineBufferStep
    DWORD used;     // bytes in use, terminator included
};
static_assert(sizeof(LineBufferHeader) == 12);

constexpr DWORD lineBufferTag = 0x47534442; // 'B', 'D', 'S', 'G' in memory order
constexpr DWORD lineBufferStep = 1024;

// Makes `characters` (null or a buffer from an earlier call) hold at least `bytes` bytes,
// growing it to the next multiple of lineBufferStep, and at least to twice its capacity. False
// when it cannot grow; the buffer then stays as it was.
bool reserveLineBuffer(void*& characters, size_t bytes);

template <typename Char>
bool reserveLineBuffer(Char*& characters, size_t bytes) {
    void* block = characters;
    bool reserved = reserveLineBuffer(block, bytes);
    characters = static_cast<Char*>(block);
    return reserved;
}

LineBufferHeader* lineBufferHeader(const void* characters);

// Frees the block through its start; null is allowed.
void freeLineBuffer(void* characters);
