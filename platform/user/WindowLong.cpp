// Window data: GetWindowLongW, SetWindowLongW and their pointer-sized forms.
#include "User.h"

#include <cstring>

namespace wince::user {

namespace {

// A field of the window, as a pointer-sized value; nothing for an index that names none.
std::optional<LONG_PTR> readField(const Window& window, int index, size_t width) {
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window.procedure);
    case GWL_STYLE:
        return LONG_PTR(window.style);
    case GWL_EXSTYLE:
        return LONG_PTR(window.exStyle);
    case GWL_USERDATA:
        return window.userData;
    case GWL_ID:
        return window.id;
    }
    if (index < 0 || size_t(index) + width > window.extraBytes.size()) {
        return std::nullopt;
    }
    if (width == sizeof(LONG)) {
        LONG value;
        memcpy(&value, &window.extraBytes[size_t(index)], width);
        return value;
    }
    LONG_PTR value;
    memcpy(&value, &window.extraBytes[size_t(index)], width);
    return value;
}

void writeField(Window& window, int index, size_t width, LONG_PTR value) {
    switch (index) {
    case GWL_WNDPROC:
        window.procedure = reinterpret_cast<WNDPROC>(value);
        return;
    case GWL_STYLE:
        window.style = DWORD(value);
        return;
    case GWL_EXSTYLE:
        window.exStyle = DWORD(value);
        return;
    case GWL_USERDATA:
        window.userData = value;
        return;
    case GWL_ID:
        window.id = value;
        return;
    }
    if (width == sizeof(LONG)) {
        LONG narrow = LONG(value);
        memcpy(&window.extraBytes[size_t(index)], &narrow, width);
    } else {
        memcpy(&window.extraBytes[size_t(index)], &value, width);
    }
}

// A 32-bit LONG cannot hold a procedure address on this 64-bit host; the pointer-sized calls
// can.
bool fitsIn(int index, size_t width) {
    return !(index == GWL_WNDPROC && width < sizeof(WNDPROC));
}

LONG_PTR getField(HWND hwnd, int index, size_t width) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return 0;
    }
    auto value = fitsIn(index, width) ? readField(*window, index, width) : std::nullopt;
    if (!value) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return *value;
}

// Like the platform, a success leaves the last error alone: a previous value of 0 reads the
// same as a failure unless the caller cleared it first.
LONG_PTR setField(HWND hwnd, int index, size_t width, LONG_PTR value) {
    Window* window = windowOrError(hwnd);
    if (!window) {
        return 0;
    }
    auto previous = fitsIn(index, width) ? readField(*window, index, width) : std::nullopt;
    if (!previous) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (index == GWL_WNDPROC && value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    writeField(*window, index, width, value);
    return *previous;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
    return traced(Channel::win, __func__, LONG(getField(hwnd, index, sizeof(LONG))), hwnd, index);
}

LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    return traced(Channel::win, __func__, LONG(setField(hwnd, index, sizeof(LONG), value)), hwnd,
                  index, value);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    return traced(Channel::win, __func__, getField(hwnd, index, sizeof(LONG_PTR)), hwnd, index);
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return traced(Channel::win, __func__, setField(hwnd, index, sizeof(LONG_PTR), value), hwnd,
                  index, value);
}

} // extern "C"
