// MessageBoxW: the device shows the box (logged; answered by the person or, headless, with the
// default button).
#include "User.h"

#include "platform/base/Unicode.h"

namespace wince::user {

namespace {

int messageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (owner && !windowOrError(owner)) {
        return 0;
    }
    auto* device = attachedDevice();
    if (!device) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // As the platform, a box without a caption is captioned "Error".
    std::u16string_view shownCaption = caption ? wideView(caption) : u"Error";
    return device->messageBox(wideView(text), shownCaption, type);
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return traced(Channel::win, __func__, messageBox(owner, text, caption, type), owner, text,
                  caption, type);
}

} // extern "C"
