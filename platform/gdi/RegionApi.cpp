// Regions: rectangles, combination and the region's contents.
#include "Region.h"

#include "platform/kernel/Trace.h"

#include <windows.h>

#include <cstring>

using namespace wince::gdi;

namespace {

constexpr DWORD headerSize = sizeof(RGNDATAHEADER);

// Callers take null as failure and return their own failure value without setting an error code
// themselves.
Region* findRegion(HRGN region) {
    return findAs<Region>(region);
}

// The target must already be initialised. False means that pixman failed or the mode is not one of
// these four; combineRgn rules out the second beforehand, so it can report every false as lack of
// memory.
bool combine(pixman_region32_t* target, pixman_region32_t* a, pixman_region32_t* b, int mode) {
    switch (mode) {
    case RGN_AND:
        return pixman_region32_intersect(target, a, b);
    case RGN_OR:
        return pixman_region32_union(target, a, b);
    case RGN_DIFF:
        return pixman_region32_subtract(target, a, b);
    case RGN_XOR: {
        // pixman has no exclusive or: (a - b) + (b - a).
        pixman_region32_t onlyA, onlyB;
        // Both are initialised before the chain below, which stops at the first failure, so both
        // can be released whichever step failed. For a spanning 0 to 10 and b spanning 5 to 15 on
        // the same rows, the parts are 0 to 5 and 10 to 15.
        pixman_region32_init(&onlyA);
        pixman_region32_init(&onlyB);
        bool done = pixman_region32_subtract(&onlyA, a, b) &&
                    pixman_region32_subtract(&onlyB, b, a) &&
                    pixman_region32_union(target, &onlyA, &onlyB);
        pixman_region32_fini(&onlyA);
        pixman_region32_fini(&onlyB);
        return done;
    }
    default:
        return false;
    }
}

HRGN createRectRgn(int left, int top, int right, int bottom) {
    auto* region = makeObject<Region>();
    // Equal left and right, or top and bottom, leave the region empty, and the caller still gets a
    // handle to it.
    region->setRect(left, top, right, bottom);
    return static_cast<HRGN>(region->handle());
}

HRGN createRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Going through the exported function means this call is traced as well, before the trace of
    // the indirect one.
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL setRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Region* found = findRegion(region);
    if (!found) {
        return FALSE;
    }
    found->setRect(left, top, right, bottom);
    return TRUE;
}

int combineRgn(HRGN target, HRGN a, HRGN b, int mode) {
    Region* result = findRegion(target);
    // The first operand is looked up only once the target is found, so the single test below
    // covers both.
    Region* first = result ? findRegion(a) : nullptr;
    if (!first) {
        return ERROR;
    }
    // A copy has no second operand, so it is handled before b is looked up and b may be anything,
    // null included.
    if (mode == RGN_COPY) {
        pixman_region32_copy(result->contents(), first->contents());
        return result->complexity();
    }
    Region* second = findRegion(b);
    if (!second) {
        return ERROR;
    }
    // The four combining modes are consecutive, from RGN_AND (1) to RGN_DIFF (4). This comes after
    // the lookup of b, so a bad b is what fails when both are wrong.
    if (mode < RGN_AND || mode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The target may be one of the operands, so combine into a fresh region first.
    pixman_region32_t combined;
    pixman_region32_init(&combined);
    bool done = combine(&combined, first->contents(), second->contents(), mode);
    if (done) {
        // The target is written only after success; a failed combination leaves its former
        // contents in place.
        pixman_region32_copy(result->contents(), &combined);
    }
    pixman_region32_fini(&combined);
    if (!done) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR;
    }
    return result->complexity();
}

int getRgnBox(HRGN region, LPRECT rect) {
    Region* found = findRegion(region);
    if (!found) {
        return ERROR;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The type is both the return value and the test for an empty region, whose box is given as
    // all zeros.
    int complexity = found->complexity();
    const pixman_box32_t* box = pixman_region32_extents(found->contents());
    *rect = complexity == NULLREGION ? RECT{0, 0, 0, 0} : RECT{box->x1, box->y1, box->x2, box->y2};
    return complexity;
}

// Rectangles come out in bands from top to bottom, each band from left to right.
DWORD getRegionData(HRGN region, DWORD size, LPRGNDATA data) {
    Region* found = findRegion(region);
    if (!found) {
        return 0;
    }
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(found->contents(), &count);
    DWORD rectanglesSize = DWORD(count) * sizeof(RECT);
    // Two rectangles need 32 + 2 * 16 = 64 bytes; an empty region needs the header alone.
    DWORD needed = headerSize + rectanglesSize;
    // A null buffer asks for the size needed, whatever size was passed. The usual order is to call
    // once this way, allocate, and call again.
    if (!data) {
        return needed;
    }
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    data->rdh.dwSize = headerSize;
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = DWORD(count);
    data->rdh.nRgnSize = rectanglesSize;
    GetRgnBox(region, &data->rdh.rcBound);
    for (int i = 0; i < count; ++i) {
        RECT rect{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
        // The buffer is declared as plain bytes, so each rectangle is built apart and copied to
        // its place, 16 bytes after the one before.
        std::memcpy(data->Buffer + size_t(i) * sizeof(RECT), &rect, sizeof rect);
    }
    // Success returns the size the caller passed, not the bytes used: 100 for a 100-byte buffer
    // that receives 64.
    return size;
}

BOOL ptInRegion(HRGN region, int x, int y) {
    Region* found = findRegion(region);
    // The right and bottom edges are outside: a region from 0 to 10 contains 9 but not 10. The
    // null says that the box containing the point is not wanted.
    return found && pixman_region32_contains_point(found->contents(), x, y, nullptr);
}

} // namespace

extern "C" {

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    // The work is done while the arguments are evaluated, so the result exists before traced is
    // entered. The other exports follow the same pattern.
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                createRectRgn(left, top, right, bottom), left, top, right, bottom);
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, createRectRgnIndirect(rect),
                                rect);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                setRectRgn(region, left, top, right, bottom), region, left, top,
                                right, bottom);
}

int WINAPI CombineRgn(HRGN target, HRGN a, HRGN b, int mode) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                combineRgn(target, a, b, mode), target, a, b, mode);
}

int WINAPI GetRgnBox(HRGN region, LPRECT rect) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, getRgnBox(region, rect),
                                region, rect);
}

DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__,
                                getRegionData(region, size, data), region, size, data);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    return wince::trace::traced(wince::trace::Channel::gdi, __func__, ptInRegion(region, x, y),
                                region, x, y);
}

} // extern "C"
