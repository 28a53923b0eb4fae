/*
 * Allocates, grows and frees the blocks that carry lines, translating between the character
 * pointer a caller holds and the header placed just before it. The capacity kept in that header
 * decides whether a request needs a reallocation, and since growth may move the block, the
 * caller's pointer is updated in place.
 */
#include "resources/LineBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keeps every size a DWORD can count, header included.
constexpr size_t largestCapacity = 0x7FFFFC00;

BYTE* blockOf(const void* characters) {
    return const_cast<BYTE*>(static_cast<const BYTE*>(characters)) - sizeof(LineBufferHeader);
}

} // namespace

LineBufferHeader* lineBufferHeader(const void* characters) {
    return reinterpret_cast<LineBufferHeader*>(blockOf(characters));
}

bool reserveLineBuffer(void*& characters, size_t bytes) {
    if (characters != nullptr && lineBufferHeader(characters)->capacity >= bytes) {
        return true;
    }
    if (bytes > largestCapacity) {
        return false;
    }
    // Rounds up to whole steps: 1025 bytes become 2048. A request for 0 bytes would stay 0, so the
    // next line raises it to one step.
    size_t capacity = (bytes + lineBufferStep - 1) / lineBufferStep * lineBufferStep;
    capacity = capacity == 0 ? lineBufferStep : capacity;
    // At least doubled, so that a long line costs a few reallocations instead of one a piece.
    if (characters != nullptr) {
        capacity = std::max<size_t>(
            capacity,
            std::min<size_t>(2 * size_t(lineBufferHeader(characters)->capacity), largestCapacity));
    }
    void* old = characters == nullptr ? nullptr : blockOf(characters);
    BYTE* block = static_cast<BYTE*>(std::realloc(old, sizeof(LineBufferHeader) + capacity));
    if (block == nullptr) {
        return false;
    }
    auto* header = reinterpret_cast<LineBufferHeader*>(block);
    // realloc carries the old header over, so only a new block needs its count set.
    if (old == nullptr) {
        header->used = 0;
    }
    header->tag = lineBufferTag;
    header->capacity = DWORD(capacity);
    characters = block + sizeof(LineBufferHeader);
    return true;
}

void freeLineBuffer(void* characters) {
    if (characters != nullptr) {
        std::free(blockOf(characters));
    }
}
