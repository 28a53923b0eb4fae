// Icons and cursors. Modules of this layer carry no resources, so only the platform's own
// icons and cursors exist.
#include "User.h"

#include <algorithm>
#include <iterator>

namespace wince::user {

namespace {

constexpr WORD standardIcons[] = {32512, 32513, 32514, 32515, 32516, 32517};
constexpr WORD standardCursors[] = {32512, 32513, 32514, 32515, 32516};

// One distinct object per standard resource gives each a stable handle.
int iconObjects[std::size(standardIcons)];
int cursorObjects[std::size(standardCursors)];

template <size_t count>
HICON lookUp(const WORD (&ids)[count], int (&objects)[count], LPCWSTR name) {
    if (!name || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    auto id = WORD(reinterpret_cast<uintptr_t>(name));
    auto found = std::find(std::begin(ids), std::end(ids), id);
    if (found == std::end(ids)) {
        return nullptr;
    }
    return reinterpret_cast<HICON>(&objects[found - std::begin(ids)]);
}

HICON orNotFound(HICON handle) {
    if (!handle) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    return handle;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

// A module's own icon (instance given) is never found; LoadIconW(instance, NULL) therefore fails
// as the platform documents for a missing resource.
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
    return traced(Channel::win, __func__,
                  orNotFound(instance ? nullptr : lookUp(standardIcons, iconObjects, name)),
                  instance, name);
}

// The platform's cursors are found whatever module is named, so that LoadCursorW(instance,
// IDC_ARROW) gives the arrow.
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    return traced(Channel::win, __func__, orNotFound(lookUp(standardCursors, cursorObjects, name)),
                  instance, name);
}

} // extern "C"
